// Replay scripts whose screenshots must match the stored pictures pixel for pixel. To store new
// pictures after a deliberate change, run the tests with KIIHDYTYS_UPDATE_GOLDEN=1 and look at
// every picture that changed before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/replay/replay.h"
#include "platform/palette.h"
#include "platform/png_image.h"

namespace kiihdytys {
namespace {

namespace fs = std::filesystem;

const fs::path kTestDir = KIIHDYTYS_TEST_DIR;

struct Pin {
  int x, y;
  int color;
  const char* why;
};

struct GoldenCase {
  const char* script;
  const char* shot;
  std::vector<Pin> pins;  // pixels that the screens' own coordinates fix
};

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool updating() {
  const char* v = std::getenv("KIIHDYTYS_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.shot;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ScreenMatchesTheStoredPicture) {
  const GoldenCase& c = GetParam();
  // A folder of its own: ctest runs the cases side by side, and other builds may run them too.
  const fs::path work = fs::temp_directory_path() / ("kiihdytys-golden-" + std::string(c.shot) +
                                                     "-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path here = fs::current_path();
  fs::current_path(work);
  std::string error;
  auto script = replay::parse_script(read_text(kTestDir / "replays" / c.script), error);
  ASSERT_TRUE(script) << error;
  const auto outcome = replay::run_script(*script);
  fs::current_path(here);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.error;

  platform::RgbImage shot;
  ASSERT_TRUE(platform::read_png(work / c.shot, shot, &error)) << error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 200);
  for (const Pin& p : c.pins) {
    const platform::Rgb got = shot.pixels[static_cast<size_t>(p.y * 640 + p.x)];
    const platform::Rgb want = platform::kPalette[static_cast<size_t>(p.color)];
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
        << c.shot << " (" << p.x << "," << p.y << ") should be colour " << p.color << ": " << p.why;
  }

  const fs::path golden = kTestDir / "golden" / c.shot;
  if (updating()) {
    fs::copy_file(work / c.shot, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "stored " << golden;
  }
  platform::RgbImage want;
  ASSERT_TRUE(platform::read_png(golden, want, &error))
      << error << " (a missing picture fails; store it with KIIHDYTYS_UPDATE_GOLDEN=1)";
  ASSERT_EQ(want.pixels.size(), shot.pixels.size());
  int differing = 0;
  std::string first;
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    const auto& a = shot.pixels[i];
    const auto& b = want.pixels[i];
    if (a.r != b.r || a.g != b.g || a.b != b.b) {
      if (differing++ == 0) first = std::to_string(i % 640) + "," + std::to_string(i / 640);
    }
  }
  EXPECT_EQ(differing, 0) << c.shot << " differs from " << golden << ", first at " << first
                          << " (the new picture is kept in " << work << ")";
  if (differing == 0) fs::remove_all(work);
}

// Text cell (row, column) covers x 8(c-1)..8c-1, y 8(r-1)..8r-1.
int cell_x(int column) {
  return 8 * (column - 1);
}
int cell_y(int row) {
  return 8 * (row - 1);
}

const GoldenCase kCases[] = {
    {"title_screen.txt",
     "title_screen.png",
     {
         {cell_x(6) + 1, cell_y(5), 2, "a dot of the title's first ä (row 5, column 6)"},
         {cell_x(6) + 3, cell_y(5), 0, "between the two dots of ä"},
         {cell_x(6) + 1, cell_y(5) + 1, 0, "the gap under the dots"},
         {cell_x(5), cell_y(5) + 7, 0, "the bottom row of a cell stays black under T"},
         {cell_x(13) + 3, cell_y(10) + 4, 4, "an 'a' of the red prompt 'Pelaaja1:'"},
         {cell_x(10) + 1, cell_y(15) + 2, 3, "the credit line in cyan at row 15, column 10"},
     }},
    {"title_screen.txt",
     "title_typed.png",
     {{cell_x(21) + 1, cell_y(10), 4, "a dot of the typed Ä after 'Pelaaja1:? '"},
      {cell_x(21) + 3, cell_y(10), 0, "between the dots of Ä"}}},
    {"new_garage.txt",
     "new_garage.png",
     {
         {180, 45, 2, "the marker's centre"},
         {170, 45, 2, "the marker's left edge, radius 10"},
         {168, 45, 0, "left of the marker"},
         {180, 41, 2, "the marker's top, vertical radius 4.2"},
         {cell_x(28) + 1, cell_y(6) + 2, 13, "'P' of the first menu line"},
         {cell_x(28) + 1, cell_y(18) + 3, 2, "'-' of '- Lahde Kisoihin -' in green"},
         {cell_x(2) + 1, cell_y(1) + 1, 2, "'R' of the money label at row 1, column 2"},
         {cell_x(2) + 1, cell_y(23) + 1, 10, "'M' of the status panel"},
     }},
    {"new_garage.txt",
     "new_garage_marker.png",
     {{180, 75, 2, "the marker on 'Sponsorit'"}, {180, 45, 0, "no marker left behind"}}},
};

INSTANTIATE_TEST_SUITE_P(Replays, Golden, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.shot;
  name = name.substr(0, name.find('.'));
  return name;
});

}  // namespace
}  // namespace kiihdytys

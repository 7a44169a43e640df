// Replay scripts whose screenshots must match the stored pictures pixel for pixel. To store new
// pictures after a deliberate change, run the tests with KIIHDYTYS_UPDATE_GOLDEN=1 and look at
// every picture that changed before committing it.
#include "support/golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/replay/png_image.h"
#include "app/replay/replay.h"
#include "platform/palette.h"
#include "support/replays.h"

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
  std::string script;
  std::string shot;
};

const std::map<std::string, std::vector<Pin>, std::less<>>& pins();

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.script << ": " << c.shot;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ScreenMatchesTheStoredPicture) {
  const GoldenCase& c = GetParam();
  const auto row = pins().find(c.shot);
  ASSERT_NE(row, pins().end()) << c.shot << " needs a row of pinned pixels in this file";
  const auto [outcome, work] = testing::play_replay(c.script);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.error;

  std::string error;
  replay::RgbImage shot;
  ASSERT_TRUE(replay::read_png(work / c.shot, shot, &error)) << error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 200);
  for (const Pin& p : row->second) {
    const platform::Rgb got = shot.pixels[static_cast<size_t>(p.y * 640 + p.x)];
    const platform::Rgb want = platform::kPalette[static_cast<size_t>(p.color)];
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
        << c.shot << " (" << p.x << "," << p.y << ") should be colour " << p.color << ": " << p.why;
  }

  const fs::path golden = kTestDir / "golden" / c.shot;
  if (testing::storing_goldens()) {
    fs::copy_file(work / c.shot, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "stored " << golden;
  }
  const ::testing::AssertionResult same = testing::matches_golden(shot, golden);
  EXPECT_TRUE(same) << "(the new picture is kept in " << work << ")";
  if (same) fs::remove_all(work);
}

// Text cell (row, column) covers x 8(c-1)..8c-1, y 8(r-1)..8r-1.
int cell_x(int column) {
  return 8 * (column - 1);
}
int cell_y(int row) {
  return 8 * (row - 1);
}

// The pixels that each golden picture's screen fixes by its own coordinates, by picture. Every
// picture a script in tests/replays takes is a golden and needs its row here.
const std::map<std::string, std::vector<Pin>, std::less<>> kPins = {
    {"title_screen.png",
     {
         {cell_x(6) + 1, cell_y(5), 2, "a dot of the title's first ä (row 5, column 6)"},
         {cell_x(6) + 3, cell_y(5), 0, "between the two dots of ä"},
         {cell_x(6) + 1, cell_y(5) + 1, 0, "the gap under the dots"},
         {cell_x(5), cell_y(5) + 7, 0, "the bottom row of a cell stays black under T"},
         {cell_x(13) + 3, cell_y(10) + 4, 4, "an 'a' of the red prompt 'Pelaaja1:'"},
         {cell_x(10) + 1, cell_y(15) + 2, 3, "the credit line in cyan at row 15, column 10"},
     }},
    {"title_typed.png",
     {{cell_x(21) + 1, cell_y(10), 4, "a dot of the typed Ä after 'Pelaaja1:? '"},
      {cell_x(21) + 3, cell_y(10), 0, "between the dots of Ä"}}},
    {"new_garage.png",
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
    {"new_garage_marker.png",
     {{180, 75, 2, "the marker on 'Sponsorit'"}, {180, 45, 0, "no marker left behind"}}},
    // The technology department's pages: title at row 5, column 22 in colour 11; items from
    // row 8 and "Raha:" at row 25, column 30 in the page's colour; the exit line and the cursor
    // (column 25, on the department's row) in the exit colour.
    {"page_engines.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(8) + 1, 12, "the cursor on the first engine"},
         {cell_x(28) + 3, cell_y(8), 12, "'1' of '1.2 s 4syl.'"},
         {cell_x(28) + 1, cell_y(17), 12, "'P' of the exit line on row 17"},
         {cell_x(28) + 1, cell_y(18), 0, "nothing below the exit line"},
         {cell_x(30) + 1, cell_y(25), 12, "'R' of 'Raha:' on the bottom row"},
     }},
    {"page_gearboxes.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(9) + 1, 13, "the cursor on the second line"},
         {cell_x(25), cell_y(8) + 1, 0, "no cursor on the first"},
         {cell_x(28) + 1, cell_y(15), 13, "'P' of the exit line on row 15"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    {"page_exhausts.png",
     {
         {cell_x(22) + 2, cell_y(5), 11, "'O' of the title"},
         {cell_x(25), cell_y(10) + 1, 3, "the cursor in the exit line's cyan"},
         {cell_x(28), cell_y(10), 13, "'M' of the third line in magenta"},
         {cell_x(28) + 1, cell_y(15), 3, "'P' of 'Pois putki osastolta' in cyan"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    {"page_carburettors.png",
     {
         {cell_x(22) + 3, cell_y(5), 11, "'A' of the title"},
         {cell_x(25), cell_y(11) + 1, 12, "the cursor on the fourth line"},
         {cell_x(28) + 1, cell_y(17), 12, "'P' of the exit line on row 17"},
         {cell_x(30) + 1, cell_y(25), 12, "'R' of 'Raha:'"},
     }},
    {"page_turbos.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(12) + 1, 13, "the cursor on the fifth line"},
         {cell_x(28) + 1, cell_y(15), 13, "'P' of the gearboxes' exit text on row 15"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    {"page_power.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'T' of 'Tehon maksimointi'"},
         {cell_x(25), cell_y(13) + 1, 13, "the cursor on the exit line"},
         {cell_x(28) + 1, cell_y(13), 13, "'P' of the exit line on row 13"},
         {cell_x(28) + 1, cell_y(14), 0, "nothing on row 14"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    {"page_tuning.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(14) + 1, 2, "the cursor on the exit line, in green"},
         {cell_x(28) + 1, cell_y(14), 2, "'P' of the exit line in green"},
         {cell_x(28) + 1, cell_y(8), 13, "'K' of the first tuning part"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    {"page_heads.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(16) + 1, 13, "the cursor on the exit line"},
         {cell_x(28) + 1, cell_y(16), 13, "'P' of the exit line on row 16"},
         {cell_x(30) + 1, cell_y(25), 13, "'R' of 'Raha:'"},
     }},
    // The department over the car at the garage's anchor (300, 10): the engine bay lies at
    // x 552..578, y 41..49.
    {"technology_bare.png",
     {
         {560, 41, 4, "the bonnet edge at dy 31 in the body colour"},
         {552, 42, 8, "the bay's corner at (252, 32)"},
         {553, 44, 8, "the bay filled dark grey"},
         {557, 44, 0, "the small engine's side at dx 257, drawn without an engine"},
         {558, 47, 0, "a cylinder mark at (258, 37)"},
         {567, 44, 7, "the filter of radius 2 at (265, 34)"},
         {568, 44, 8, "and no bigger"},
         {556, 44, 8, "no manifold"},
         {cell_x(28) + 1, cell_y(5), 13, "'U' of 'Uutta tekniikkaa'"},
         {cell_x(28), cell_y(8), 9, "'M' of 'Moottorit' in light blue"},
         {cell_x(25), cell_y(12) + 1, 14, "the cursor on row 12"},
         {cell_x(2), cell_y(23), 14, "'M' of the status line in yellow"},
         {cell_x(26) + 3, cell_y(20), 0, "no lightening line"},
     }},
    {"technology_built.png",
     {
         {560, 41, 12, "the bonnet edge in the new colour"},
         {565, 43, 0, "the large engine's centre divide at dx 265"},
         {554, 43, 0, "its side at dx 254"},
         {556, 44, 7, "the long manifold at dx 256"},
         {571, 44, 7, "the turbo at (271, 34)"},
         {566, 47, 7, "its pipe at dy 37"},
         {561, 48, 7, "the intercooler at dy 38"},
         {560, 48, 15, "a white fin"},
         {570, 44, 7, "the filter of radius 5"},
         {562, 44, 8, "the sponsor badge gone under the bay's fill"},
         {cell_x(26) + 3, cell_y(20), 14, "'A' of ' Autoa kevennetty' at row 20, column 25"},
     }},
    {"appearance_shop.png",
     {
         {180, 75, 2, "the marker's centre on the third line"},
         {170, 75, 2, "its left edge, radius 10"},
         {168, 75, 0, "left of it"},
         {180, 45, 0, "no marker on the first line"},
         {cell_x(30) + 2, cell_y(3), 14, "'O' of 'Osta tavaraa'"},
         {cell_x(28) + 2, cell_y(6), 2, "'S' of the first line"},
         {cell_x(28) + 1, cell_y(22), 2, "'P' of 'Pois' on row 22"},
         {cell_x(2) + 1, cell_y(1), 2, "'R' of 'Raha:'"},
         {551, 32, 4, "the car's body"},
     }},
    {"garage_fiat127.png",
     {
         {565, 45, 12, "the light-red body at (carX + 265, carY + 35)"},
         {565, 27, 8, "the Fiat's dark-grey rear band at dy 17"},
         {565, 33, 12, "no rear window on the Fiat at dy 23"},
         {552, 36, 9, "the left side window at (252, 26)"},
         {553, 48, 14, "the left headlight at (253, 38)"},
         {565, 48, 0, "the black front end at dy 38"},
         {cell_x(60) + 1, cell_y(2), 12, "'F' of the car's name in its colour"},
         {cell_x(60) + 1, cell_y(3), 12, "'H' of 'Hevosvoimia:'"},
         {cell_x(31) + 3, cell_y(3), 14, "'A' of ' Anna valintasi ' in the headlights' yellow"},
         {180, 120, 2, "the marker still on 'Osta uusi auto'"},
     }},
    // The road to the races and the short race. The ladder: title at row 5, column 22 in 11;
    // the drivers from row 8 and the way back on row 21 at column 28, the marker at column 25
    // and the money at row 25, column 30, all in 12.
    {"ladder.png",
     {
         {cell_x(22) + 1, cell_y(5), 11, "'K' of the title"},
         {cell_x(25), cell_y(8) + 1, 12, "the marker on the first driver"},
         {cell_x(25), cell_y(9) + 1, 0, "no marker on the second"},
         {cell_x(28) + 3, cell_y(8), 12, "'1' of '1.Aarni Lumikallo'"},
         {cell_x(28) + 1, cell_y(21), 12, "'P' of the way back on row 21"},
         {cell_x(30) + 1, cell_y(25), 12, "'R' of 'Raha:' on the bottom row"},
         {cell_x(3) + 1, cell_y(22), 0, "nothing on row 22"},
     }},
    // The race types: the question at row 5, column 10 in 12; three choices from row 8 at
    // column 28 and the marker at column 25 in 14.
    {"race_type.png",
     {
         {cell_x(10) + 1, cell_y(5), 12, "'V' of 'Valitse kilpailumuoto'"},
         {cell_x(25), cell_y(8) + 1, 14, "the marker on the short race"},
         {cell_x(28) + 1, cell_y(8), 14, "'L' of 'Lyhyt Kiihytyskilpailu'"},
         {cell_x(28) + 1, cell_y(9), 14, "'P' of 'Pitkanmatkan kilpailu'"},
         {cell_x(28) + 1, cell_y(10), 14, "'V' of 'Valitse toinen kuljettaja'"},
         {cell_x(28) + 1, cell_y(11), 0, "nothing below"},
     }},
    // The strip while the fourth red light is on: grass, lanes x 100..200 and 400..500, lane
    // marks from y 1 every third pixel, the billboards over cells 1..10 and 71..80 of rows
    // 1..4, both cars rolled in to y -14 and the lights at row 6, columns 34..40.
    {"drag_strip_lights.png",
     {
         {99, 100, 2, "grass left of the left lane"},
         {100, 100, 8, "the left lane's edge"},
         {201, 150, 2, "grass between the lanes"},
         {400, 150, 8, "the right lane's edge"},
         {501, 150, 2, "grass right of the right lane"},
         {110, 199, 15, "a lane mark at y 199"},
         {110, 198, 8, "no mark at y 198"},
         {490, 100, 15, "a lane mark of the right lane at y 100"},
         {cell_x(1) + 3, cell_y(1), 6, "the brown top of the left billboard"},
         {cell_x(2), cell_y(3), 3, "a cyan lamp of the left billboard"},
         {cell_x(3), cell_y(3), 8, "dark-grey board between the lamps"},
         {cell_x(78), cell_y(3), 3, "a cyan lamp of the right billboard"},
         {cell_x(34), cell_y(6), 4, "light 1 red"},
         {cell_x(40) + 7, cell_y(6) + 7, 4, "light 4 red"},
         {cell_x(41), cell_y(6), 0, "between the lights"},
         {-115 + 253, -14 + 38, 14, "the player's left headlight"},
         {180 + 277, -14 + 38, 14, "the rival's right headlight"},
         {180 + 265, -14 + 23, 9, "the rival's rear window"},
         {cell_x(49) + 7, cell_y(3) + 7, 0, "the black box ends at column 49"},
         {cell_x(50), cell_y(1), 2, "grass after it"},
     }},
    // The drive-out of a car without an engine, at its end: the trail of erase boxes x 548..582
    // from the garage's car down to the bottom, and the message at row 25, column 1.
    {"drive_out_end.png",
     {
         {548, 100, 8, "the trail's left edge"},
         {582, 100, 8, "the trail's right edge"},
         {565, 100, 8, "the Fiat's dark rear band fills the middle of the trail"},
         {547, 100, 0, "left of the trail"},
         {583, 100, 0, "right of the trail"},
         {565, 199, 8, "the trail reaches the bottom"},
         {cell_x(1) + 2, cell_y(25), 14, "'O' of 'Osta ensin Moottori!!'"},
         {180, 135, 2, "the garage marker still on the races"},
     }},
    // The championship after its first pass: the texts from row 5 and the yellow cup moved
    // from (10, 10) to (11, 11), its bowl at x 19..25, y 18..20.
    {"championship.png",
     {
         {19, 18, 14, "the bowl's top left"},
         {25, 20, 14, "the bowl's right end"},
         {18, 18, 0, "left of the bowl"},
         {22, 24, 14, "the stem"},
         {cell_x(10) + 1, cell_y(5), 4, "'V' of 'Villitsit' in red"},
         {cell_x(14) + 1, cell_y(7), 2, "'V' of 'Voittaja' in green"},
         {cell_x(14) + 2, cell_y(9), 14, "'O' of 'Onneksi' in yellow"},
     }},
    // The long race a few dozen steps in: the road x 200..400, the Fiat at (carX, carY) =
    // (10, 5.5), the rival ahead at (38.8, 50), three posts come up from below (circles of
    // radius 2, hollow in the middle) and the status line on row 1 at columns 2, 20 and 40.
    {"long_race_road.png",
     {
         {199, 100, 0, "black left of the road"},
         {200, 100, 8, "the road's left edge"},
         {400, 100, 8, "the road's right edge"},
         {401, 100, 0, "black right of it"},
         {10 + 265, 40, 12, "the Fiat's light-red body at (carX + 265, carY + 35)"},
         {39 + 270, 50 + 35, 13, "the rival's magenta body at (rivalX + 270, rivalY + 35)"},
         {39 + 253, 50 + 38, 14, "the rival's left headlight at (253, 38)"},
         {539, 142, 2, "a post right of the road, its circle's left end"},
         {541, 142, 0, "the post's hollow centre"},
         {81, 192, 2, "a post left of the road"},
         {cell_x(2) + 1, cell_y(1) + 1, 2, "'R' of 'Raha:' in green"},
         {cell_x(20), cell_y(1), 3, "'M' of 'Matkaa:' in cyan"},
         {cell_x(40) + 3, cell_y(1), 4, "'A' of 'Auton kestavyys' in red"},
     }},
    // The distance run out: the loss printed at row 2, column 1, below the status line.
    {"long_race_result.png",
     {
         {cell_x(1) + 1, cell_y(2), 2, "'H' of 'Havisit juuri' in green"},
         {cell_x(24) + 3, cell_y(2) + 3, 0, "nothing after 'mk!!' at column 23"},
         {cell_x(20), cell_y(1), 3, "the status line stays"},
         {300, 150, 8, "the road"},
         {10 + 265, 40, 12, "the Fiat where it was"},
     }},
    // The engine failure: the fire of 100 passes centred at (carX + 265, carY + 30) = (276, 28),
    // red to radius 100 (vertical radius 41.8), yellow to 50 (20.9), and the message in yellow
    // at row 2, column 1.
    {"engine_fire.png",
     {
         {276, 28, 14, "the centre in yellow"},
         {276, 49, 14, "the yellow's lower edge"},
         {276, 50, 4, "red below it"},
         {276, 70, 4, "the red's lower edge"},
         {276, 71, 8, "the road below the fire"},
         {176, 28, 4, "the red's left end, 100 from the centre"},
         {175, 28, 0, "black beyond it, off the road"},
         {377, 28, 8, "the road beyond the right end"},
         {cell_x(1) + 3, cell_y(2), 14, "'J' of 'Jouduit' in the fire's yellow"},
     }},
};

const std::map<std::string, std::vector<Pin>, std::less<>>& pins() {
  return kPins;
}

// Every shot a script of tests/replays takes, found when the tests start.
std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  std::vector<fs::path> scripts;
  for (const auto& e : fs::directory_iterator(kTestDir / "replays")) {
    if (e.path().extension() == ".txt") scripts.push_back(e.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const fs::path& script : scripts) {
    std::istringstream lines(testing::read_text(script));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("shot ", 0) == 0) {
        cases.push_back({script.filename().string(), line.substr(5)});
      }
    }
  }
  return cases;
}

TEST(GoldenPins, EveryRowBelongsToAPictureAScriptTakes) {
  const auto cases = golden_cases();
  for (const auto& [shot, pins] : kPins) {
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                            [&](const GoldenCase& c) { return c.shot == shot; }))
        << shot << " has pinned pixels but no script takes it";
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const auto& test) {
                           return test.param.shot.substr(0, test.param.shot.find('.'));
                         });

// The comparison itself: a stored picture that is damaged, cut short, missing, of another size
// or one pixel off fails; only the same picture passes.
TEST(GoldenCheck, OnlyTheSamePicturePasses) {
  const fs::path dir = fs::path(::testing::TempDir()) / "kiihdytys_golden_check";
  fs::remove_all(dir);
  fs::create_directories(dir);
  platform::Framebuffer screen{};
  screen[5 * 640 + 7] = 4;
  const replay::RgbImage drawn = replay::screen_to_rgb(screen);
  const fs::path good = dir / "good.png";
  ASSERT_TRUE(replay::write_screen_png(good, screen));
  const std::string bytes = testing::read_text(good);
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return dir / name;
  };
  std::string flipped = bytes;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  platform::Framebuffer other = screen;
  other[199 * 640 + 639] = 1;
  const fs::path off = dir / "off.png";
  ASSERT_TRUE(replay::write_screen_png(off, other));
  replay::RgbImage narrow = drawn;
  narrow.width = 320;
  narrow.height = 400;

  EXPECT_TRUE(testing::matches_golden(drawn, good));
  EXPECT_FALSE(testing::matches_golden(drawn, write("flipped.png", flipped))) << "a flipped bit";
  EXPECT_FALSE(testing::matches_golden(drawn, write("cut.png", bytes.substr(0, bytes.size() / 2))))
      << "cut short";
  EXPECT_FALSE(testing::matches_golden(drawn, write("text.png", "not a picture")));
  EXPECT_FALSE(testing::matches_golden(drawn, dir / "missing.png"));
  EXPECT_FALSE(testing::matches_golden(narrow, good)) << "another size";
  const ::testing::AssertionResult oneOff = testing::matches_golden(drawn, off);
  EXPECT_FALSE(oneOff);
  EXPECT_NE(std::string(oneOff.message()).find("1 pixels, first at 639,199"), std::string::npos)
      << oneOff.message();
  fs::remove_all(dir);
}

// Storing goldens is asked for when the test runs, and CI refuses it.
TEST(GoldenCheck, StoringIsAskedForAtRunTimeAndRefusedUnderCi) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"KIIHDYTYS_UPDATE_GOLDEN", "CI"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  unsetenv("CI");
  unsetenv("KIIHDYTYS_UPDATE_GOLDEN");
  EXPECT_FALSE(testing::storing_goldens());
  setenv("KIIHDYTYS_UPDATE_GOLDEN", "0", 1);
  EXPECT_FALSE(testing::storing_goldens());
  setenv("KIIHDYTYS_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(testing::storing_goldens());
  setenv("CI", "true", 1);
  bool stored = true;
  EXPECT_NONFATAL_FAILURE(stored = testing::storing_goldens(), "refused when CI is set");
  EXPECT_FALSE(stored);
  for (const Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace kiihdytys

// The window's icon, drawn at start-up: the same screen as the replay tool's for the icon's
// record, and so the same icon as the installed one.
#include "app/icon/window_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/icon/car_icon.h"
#include "app/replay/png_image.h"
#include "app/replay/replay.h"
#include "career/session.h"
#include "platform/palette.h"

namespace kiihdytys::icon {
namespace {

std::string icon_script() {
  std::ifstream in(std::string(KIIHDYTYS_TEST_DIR) + "/../data/icon_car.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The replay tool's screen where the script takes its shot (the script, its shot left out, runs
// out there).
platform::RgbImage replay_screen(const std::string& script) {
  std::string withoutShot;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("shot")) withoutShot += line + "\n";
  }
  struct Last : replay::Observer {
    platform::RgbImage screen;
    void finished(const career::Session& s) override {
      screen = replay::screen_to_rgb(s.machine.screen().pixels());
    }
  } last;
  std::string error;
  const auto parsed = replay::parse_script(withoutShot, error);
  EXPECT_TRUE(parsed) << error;
  if (parsed) replay::run_script(*parsed, &last);
  return last.screen;
}

bool same(const platform::RgbImage& a, const platform::RgbImage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g ||
        a.pixels[i].b != b.pixels[i].b) {
      return false;
    }
  }
  return true;
}

TEST(WindowIcon, IsTheInstalledIconsCarFromTheSameRecord) {
  const std::string script = icon_script();
  ASSERT_FALSE(script.empty());
  const auto drawn = icon_screen(script);
  ASSERT_TRUE(drawn);
  const platform::RgbImage replayed = replay_screen(script);
  EXPECT_TRUE(same(*drawn, replayed)) << "the start-up drawing differs from the replay tool's";

  const auto icon = window_icon(64);
  ASSERT_TRUE(icon);
  // The crop of data/CMakeLists.txt.
  const auto installed = car_icon(replayed, {548, 27, 35, 26}, 64);
  ASSERT_TRUE(installed);
  ASSERT_EQ(icon->pixels.size(), installed->pixels.size());
  EXPECT_TRUE(icon->pixels == installed->pixels);
  // The car's light red body (colour 12) in the middle of the icon; its corners transparent.
  const auto at = [&](int x, int y) { return icon->pixels[static_cast<std::size_t>(y * 64 + x)]; };
  EXPECT_EQ(at(0, 0)[3], 0);
  int lightRed = 0;
  for (const auto& p : icon->pixels) lightRed += p == std::array<std::uint8_t, 4>{255, 85, 85, 255};
  EXPECT_GT(lightRed, 300);
}

// The installed sizes, each from the same drawing. Below the smooth sizes an icon has no pixel
// half covered and no colour the screen lacks; and as the car shrinks it keeps to the colours it
// shows when larger, so nothing is blurred into a new one (a 16-pixel icon has no colour the
// 64-pixel one lacks).
TEST(WindowIcon, EverySizeIsSquareAndTheSmallOnesSharp) {
  using Colors = std::set<std::array<std::uint8_t, 3>>;
  const auto colors_of = [](const RgbaImage& icon) {
    Colors colors;
    for (const auto& p : icon.pixels) {
      if (p[3] != 0) colors.insert({p[0], p[1], p[2]});
    }
    return colors;
  };
  Colors palette;
  for (const platform::Rgb c : platform::kPalette) palette.insert({c.r, c.g, c.b});
  std::map<int, Colors> colors;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const auto icon = window_icon(size);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, size);
    EXPECT_EQ(icon->height, size);
    EXPECT_EQ(icon->pixels.front()[3], 0) << "a corner is not transparent";
    const auto& middle = icon->pixels[static_cast<std::size_t>(size / 2 * size + size / 2)];
    EXPECT_EQ(middle[3], 255) << "the middle is not the car";
    colors[size] = colors_of(*icon);
    if (size >= kSmoothFrom) continue;
    for (const auto& p : icon->pixels) {
      ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "a half-covered pixel";
    }
    for (const auto& c : colors[size]) {
      EXPECT_TRUE(palette.contains(c)) << int{c[0]} << "," << int{c[1]} << "," << int{c[2]};
    }
  }
  for (const int size : {16, 24, 32, 48}) {
    for (const auto& c : colors[size]) {
      EXPECT_TRUE(colors[64].contains(c)) << "the " << size << "-pixel icon has " << int{c[0]}
                                          << "," << int{c[1]} << "," << int{c[2]};
    }
  }
  // The car's light red body and its yellow lights show at every size; the
  // large sizes smooth the edges into a few more.
  for (const auto& [size, found] : colors) {
    for (const platform::Color c : {platform::Color::LightRed, platform::Color::Yellow}) {
      const platform::Rgb rgb = platform::kPalette[static_cast<std::size_t>(c)];
      EXPECT_TRUE(found.contains({rgb.r, rgb.g, rgb.b})) << size;
    }
  }
  EXPECT_GT(colors[256].size(), colors[64].size());
}

TEST(WindowIcon, AScriptThatMissesItsShotGivesNoPicture) {
  const char* const scripts[] = {
      "type Testi\nkey Enter\n",  // no shot
      "type Testi\nkey Enter\nset noSuchField 1\nshot x.png\n",
      "type Testi\nkey Enter\nfrobnicate\nshot x.png\n",
  };
  for (const char* script : scripts) EXPECT_FALSE(icon_screen(script)) << script;
}

}  // namespace
}  // namespace kiihdytys::icon

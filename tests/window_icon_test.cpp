// The window's icon, drawn at start-up: the same screen as the replay tool's for the icon's
// record, and so the same icon as the installed one.
#include "app/icon/window_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/icon/car_icon.h"
#include "app/replay/png_image.h"
#include "app/replay/replay.h"
#include "career/session.h"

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

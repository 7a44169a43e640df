// What a backend sees of the machine between wait points: the look it asked for when game time
// passes its mark, a long fill painted in row by row at no change to the game's clock or
// picture, and the name line's cursor, which only the window and the page draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/caret.h"
#include "platform/costs.h"
#include "platform/frame_convert.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace kiihdytys::platform {
namespace {

constexpr Nanos kMs = kNanosPerMs;

// A backend that asks to look `every` of game time after each wait point and each look.
struct Looking : Backend {
  Nanos every = 0;
  std::function<void(Machine&)> onLook;
  std::vector<Nanos> looks;
  void wait_point(Machine& m, WaitKind) override {
    if (every > 0) m.look_at(m.now() + every);
  }
  void time_passed(Machine& m) override {
    looks.push_back(m.now());
    m.look_at(m.now() + every);
    if (onLook) onLook(m);
  }
};

// The strip's ground, roughly: a fill of the whole screen and some lines around it.
void long_stretch(Machine& m) {
  m.set_color(8);
  m.draw_line(200, 0, 200, 199);
  m.draw_line(400, 0, 400, 199);
  m.set_color(2);
  m.flood_fill(10, 10);
  m.set_color(15);
  for (int y = 0; y < 200; y += 3) m.plot_point(110, y);
  m.busy_wait(0);
}

TEST(MachineLook, TheBackendLooksWhenGameTimePassesItsMarkAndOnlyThen) {
  Looking b;
  Machine m(b);
  // No mark: a stretch of any length passes without a look.
  for (int i = 0; i < 200; ++i) m.draw_line(0, 0, 639, 0);
  EXPECT_TRUE(b.looks.empty());
  b.every = 20 * kMs;
  m.busy_wait(0);
  const Nanos from = m.now();
  for (int i = 0; i < 200; ++i) m.draw_line(0, 0, 639, 0);  // 1.23 ms each
  ASSERT_FALSE(b.looks.empty());
  Nanos last = from;
  for (const Nanos at : b.looks) {
    EXPECT_GE(at - last, 20 * kMs);
    EXPECT_LT(at - last, 20 * kMs + 2 * kMs);
    last = at;
  }
}

TEST(MachineLook, ALongFillIsPaintedInWithTheSameClockAndPicture) {
  HeadlessBackend headless;
  Machine plain(headless);
  long_stretch(plain);

  Looking b;
  b.every = 2 * kMs;
  Machine m(b);
  m.busy_wait(0);
  std::vector<int> greenRows;  // rows of column 10 already green, at each look
  std::vector<std::uint64_t> versions;
  b.onLook = [&](Machine& seen) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) rows += seen.screen().pixel(10, y) == 2;
    greenRows.push_back(rows);
    versions.push_back(seen.picture_version());
  };
  long_stretch(m);

  EXPECT_EQ(m.now(), plain.now());
  EXPECT_TRUE(m.screen().pixels() == plain.screen().pixels());
  EXPECT_EQ(m.tally().fillPixels, plain.tally().fillPixels);
  EXPECT_EQ(m.tally().fills, 1);
  // 1.57 s of fill, looked at every 2 ms: row after row turns green, from the top down.
  ASSERT_GT(greenRows.size(), 150u);
  EXPECT_TRUE(std::is_sorted(greenRows.begin(), greenRows.end()));
  EXPECT_LE(greenRows.front(), 1);
  EXPECT_EQ(greenRows.back(), kScreenHeight);
  EXPECT_GT(
      std::count_if(greenRows.begin(), greenRows.end(), [](int r) { return r > 0 && r < 200; }),
      150);
  EXPECT_TRUE(std::is_sorted(versions.begin(), versions.end()));
  EXPECT_GT(versions.back(), versions.front());
}

TEST(MachineLook, AFillThatEndsBeforeTheMarkIsDoneAtOnce) {
  Looking b;
  b.every = 10 * kNanosPerSecond;
  Machine m(b);
  m.busy_wait(0);
  long_stretch(m);
  EXPECT_TRUE(b.looks.empty());
  EXPECT_EQ(m.picture_version(), m.screen().version()) << "no row was painted in on its own";
}

TEST(NameLineCursor, TheMachineSaysWhereTheNextLetterGoesWhileALineIsRead) {
  HeadlessBackend backend;
  Machine m(backend);
  m.set_color(14);
  m.locate(10, 10);
  std::vector<std::optional<LineInput>> seen;
  int polls = 0;
  backend.onIdle = [&](Machine& machine) {
    seen.push_back(machine.line_input());
    const char* keys[] = {"A", "b", kKeyBackspace.data(), kKeyEnter.data()};
    machine.keys().push(keys[std::min(polls++, 3)]);
  };
  EXPECT_FALSE(m.line_input());
  EXPECT_EQ(m.read_line("Pelaaja1:"), "A");
  EXPECT_FALSE(m.line_input()) << "gone once the line has ended";
  // "Pelaaja1:? " from column 10: the letters go from column 21 on.
  const std::vector<std::optional<LineInput>> expected = {
      LineInput{10, 21, 14}, LineInput{10, 22, 14}, LineInput{10, 23, 14}, LineInput{10, 22, 14}};
  EXPECT_EQ(seen, expected);
}

TEST(NameLineCursor, BlinksTwiceASecondAsAnUnderscoreInTheLinesColour) {
  const std::optional<LineInput> at = LineInput{10, 21, 14};
  struct Case {
    Nanos wall;
    bool shown;
  };
  for (const Case& c : {Case{0, true}, Case{249 * kMs, true}, Case{250 * kMs, false},
                        Case{499 * kMs, false}, Case{500 * kMs, true}}) {
    EXPECT_EQ(caret_at(at, c.wall).has_value(), c.shown) << c.wall;
  }
  EXPECT_FALSE(caret_at(std::nullopt, 0));
  EXPECT_FALSE(caret_at(LineInput{10, 81, 14}, 0)) << "a full row has no cell for it";

  const PixelLut lut = make_pixel_lut(kArgb8888);
  std::vector<std::uint32_t> frame(kScreenWidth * kScreenHeight, lut[0]);
  draw_caret(*at, lut, frame.data(), kScreenWidth * 4);
  // Cell (10, 21) is x 160..167, y 72..79; the underscore is its bottom row.
  int inked = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t pixel = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
      if (pixel == lut[0]) continue;
      ++inked;
      EXPECT_EQ(pixel, lut[14]);
      EXPECT_TRUE(x >= 160 && x <= 167 && y >= 72 && y <= 79) << x << "," << y;
    }
  }
  EXPECT_GE(inked, 6);
}

}  // namespace
}  // namespace kiihdytys::platform

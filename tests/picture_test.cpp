// The picture interpreter: steps switch on and off by their conditions, colours carry from step
// to step, and offsets add to a real anchor before rounding.
#include "graphics/picture.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/headless.h"

namespace kiihdytys::graphics {
namespace {

constexpr auto kSample = std::to_array<PictureRow>({
    step(),
    color(platform::Color::Red),
    line(0, 0, 4, 0),
    step([](const career::GameState& g) { return g.sunroof == 1; }),
    color([](const career::GameState& g) { return static_cast<int>(g.carColor); }),
    point(2, 2),
    step(),  // no colour of its own: draws in whatever the steps before left
    point(4, 2),
    circle(10, 10, 3),
    fill(10, 10),
});

TEST(Picture, StepsFollowTheirConditionsAndTheColourCarriesOver) {
  struct Case {
    std::int16_t sunroof;
    int colorAtStep3;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 9}}) {
    platform::HeadlessBackend backend;
    platform::Machine m(backend);
    career::GameState g;
    g.sunroof = c.sunroof;
    g.carColor = 9;
    draw_picture(kSample, g, m, 100, 50);
    EXPECT_EQ(m.screen().pixel(100, 50), 4);
    EXPECT_EQ(m.screen().pixel(104, 50), 4);
    EXPECT_EQ(m.screen().pixel(102, 52), c.sunroof ? 9 : 0);
    EXPECT_EQ(m.screen().pixel(104, 52), c.colorAtStep3);
    EXPECT_EQ(m.screen().pixel(110, 60), c.colorAtStep3) << "the filled circle";
    EXPECT_EQ(m.screen().color(), c.colorAtStep3) << "the last colour stays current";
  }
}

TEST(Picture, RealAnchorsRoundHalfToEvenAfterTheSum) {
  platform::HeadlessBackend backend;
  platform::Machine m(backend);
  career::GameState g;
  draw_picture(kSample, g, m, 100, 49.5f);  // 49.5 + 0 rounds to 50, 49.5 + 2 to 52
  EXPECT_EQ(m.screen().pixel(100, 50), 4);
  draw_picture(kSample, g, m, 200, 50.5f);  // 50.5 rounds to 50 as well
  EXPECT_EQ(m.screen().pixel(200, 50), 4);
  EXPECT_EQ(m.screen().pixel(200, 51), 0);
  draw_picture(kSample, g, m, -2, -12);  // mostly off the screen: clipped, fill start off screen
  EXPECT_EQ(m.screen().pixel(0, 0), 0);
}

}  // namespace
}  // namespace kiihdytys::graphics

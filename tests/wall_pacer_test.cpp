// The browser's pacing decisions, on clocks the test moves by hand.
#include "platform/wall_pacer.h"

#include <gtest/gtest.h>

namespace kiihdytys::platform {
namespace {

constexpr Nanos kMs = kNanosPerMs;

TEST(WallPacer, CarriesOnWhileWithinTheSlack) {
  WallPacer p;
  p.start(0, 1000 * kMs);
  EXPECT_EQ(p.pause(0, 1000 * kMs), std::nullopt);
  EXPECT_EQ(p.pause(WallPacer::kSlack, 1000 * kMs), std::nullopt);
  EXPECT_EQ(p.ahead(WallPacer::kSlack, 1000 * kMs), WallPacer::kSlack);
}

TEST(WallPacer, PausesForExactlyAsLongAsTheGameIsAhead) {
  WallPacer p;
  p.start(0, 0);
  EXPECT_EQ(p.pause(5 * kMs, 1 * kMs), 4 * kMs);
  p.resumed(5 * kMs);
  // The host came back late: behind now, so no pause.
  EXPECT_EQ(p.pause(6 * kMs, 9 * kMs), std::nullopt);
  // Half a second of counted loop in one wait point.
  EXPECT_EQ(p.pause(506 * kMs, 9 * kMs), 497 * kMs);
}

TEST(WallPacer, AGameBehindStillHandsControlOverNowAndThen) {
  WallPacer p;
  p.start(0, 0);
  // Game time crawls while the wall clock runs: a machine too slow for the game.
  EXPECT_EQ(p.pause(1 * kMs, 50 * kMs), std::nullopt);
  EXPECT_EQ(p.pause(2 * kMs, WallPacer::kLongestRun - 1), std::nullopt);
  EXPECT_EQ(p.pause(3 * kMs, WallPacer::kLongestRun), Nanos{0});
  p.resumed(WallPacer::kLongestRun + 4 * kMs);
  EXPECT_EQ(p.pause(4 * kMs, WallPacer::kLongestRun + 50 * kMs), std::nullopt);
  EXPECT_EQ(p.pause(5 * kMs, 2 * WallPacer::kLongestRun + 4 * kMs), Nanos{0});
}

TEST(WallPacer, AStalledGameGoesOnFromWhereItIs) {
  WallPacer p;
  p.start(0, 0);
  const Nanos wall = 10 * kNanosPerSecond;  // a hidden tab's timers slept for ten seconds
  EXPECT_EQ(p.restarts(), 0);
  EXPECT_EQ(p.pause(3 * kMs, wall), Nanos{0});
  EXPECT_EQ(p.ahead(3 * kMs, wall), 0);
  EXPECT_EQ(p.restarts(), 1);
  // The tones go with the reckoning: game time 3 ms is heard now, 10 ms 7 ms from now.
  EXPECT_EQ(p.wall_for(3 * kMs), wall);
  EXPECT_EQ(p.wall_for(10 * kMs), wall + 7 * kMs);
  p.resumed(wall);
  // From there on, the game's time is measured against the new start: no racing to catch up.
  EXPECT_EQ(p.pause(13 * kMs, wall + 5 * kMs), 5 * kMs);
}

TEST(WallPacer, BehindByLessThanTheStallKeepsTheDebt) {
  WallPacer p;
  p.start(0, 0);
  EXPECT_EQ(p.pause(0, WallPacer::kStall), Nanos{0});
  p.resumed(WallPacer::kStall);
  // The game works off the second it owes before it pauses again.
  EXPECT_EQ(p.pause(WallPacer::kStall, WallPacer::kStall + kMs), std::nullopt);
  EXPECT_EQ(p.ahead(WallPacer::kStall, WallPacer::kStall + kMs), -kMs);
}

TEST(WallPacer, LooksAtTheClockOnlyEveryQuarterMillisecondOrSixtyFourWaitPoints) {
  WallPacer p;
  p.start(0, 0);
  EXPECT_TRUE(p.due(0));
  // Polls of 20 us each: the thirteenth reaches a quarter millisecond.
  int checks = 0;
  for (int i = 1; i <= 13; ++i) checks += p.due(i * 20'000) ? 1 : 0;
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(p.due(13 * 20'000 + WallPacer::kCheckInterval));
  // Wait points that cost no game time still look now and then.
  checks = 0;
  for (int i = 0; i < 10 * WallPacer::kMaxUnchecked; ++i) checks += p.due(kNanosPerSecond) ? 1 : 0;
  EXPECT_EQ(checks, 10);
}

}  // namespace
}  // namespace kiihdytys::platform

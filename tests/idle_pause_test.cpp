// The page's rest while the game idles, on clocks the test moves by hand.
#include "platform/idle_pause.h"

#include <gtest/gtest.h>

namespace kiihdytys::platform {
namespace {

constexpr Nanos kMs = kNanosPerMs;
using CatchUp = IdlePause::CatchUp;

// Polls every 10 us of game time from `from` to `to`, the screen at `version`.
void poll(IdlePause& p, Nanos from, Nanos to, std::uint64_t version = 1) {
  for (Nanos t = from; t <= to; t += kNanosPerMs / 100) p.wait_point(t, true, version);
}

TEST(IdlePause, IdleOnlyAfterPollsAloneWithTheScreenUnchanged) {
  IdlePause p;
  p.wait_point(0, false, 1);
  poll(p, 0, IdlePause::kIdleAfter - kMs);
  EXPECT_FALSE(p.idle(IdlePause::kIdleAfter - kMs));
  poll(p, IdlePause::kIdleAfter - kMs, IdlePause::kIdleAfter);
  EXPECT_TRUE(p.idle(IdlePause::kIdleAfter));

  // A counted loop or a tone is not idle, nor is a change on the screen.
  p.wait_point(200 * kMs, false, 1);
  EXPECT_FALSE(p.idle(250 * kMs));
  poll(p, 200 * kMs, 400 * kMs);
  EXPECT_TRUE(p.idle(400 * kMs));
  p.wait_point(401 * kMs, true, 2);
  EXPECT_FALSE(p.idle(402 * kMs));
}

TEST(IdlePause, AfterAPauseTheGamePollsBackToTheWallClockBeforeTheKeys) {
  IdlePause p;
  EXPECT_EQ(p.catch_up(-50 * kMs, 0), CatchUp::None) << "no pause yet";
  p.paused(1000 * kMs);
  // A key ended the pause 30 ms in: the game is behind and polls on.
  EXPECT_EQ(p.catch_up(-28 * kMs, 1000 * kMs), CatchUp::Polling);
  EXPECT_EQ(p.catch_up(-1, 1001 * kMs), CatchUp::Polling);
  EXPECT_EQ(p.catch_up(0, 1001 * kMs), CatchUp::Done);
  // Once only.
  EXPECT_EQ(p.catch_up(0, 1002 * kMs), CatchUp::None);
}

TEST(IdlePause, CatchingUpEndsAfterAWhileAllTheSame) {
  IdlePause p;
  p.paused(0);
  EXPECT_EQ(p.catch_up(-90 * kMs, IdlePause::kLongestCatchUp - 1), CatchUp::Polling);
  EXPECT_EQ(p.catch_up(-90 * kMs, IdlePause::kLongestCatchUp), CatchUp::Done);
}

TEST(IdlePause, APauseFarTooLongIsAStallNotSomethingToCatchUpWith) {
  IdlePause p;
  p.paused(0);
  EXPECT_EQ(p.catch_up(-WallPacer::kStall - 1, 0), CatchUp::Stalled);
  EXPECT_EQ(p.catch_up(-WallPacer::kStall - 1, 0), CatchUp::None);
}

}  // namespace
}  // namespace kiihdytys::platform

/*
 * Times how long the game has only polled an unchanged screen, and steers the catching up after a
 * pause.
 */
#include "platform/idle_pause.h"

namespace kiihdytys::platform {

void IdlePause::wait_point(Nanos game, bool poll, std::uint64_t screenVersion) {
  if (!poll || screenVersion != version_) {
    activeAt_ = game;
    version_ = screenVersion;
  }
}

void IdlePause::paused(Nanos wall) {
  catchingUp_ = true;
  catchUpFrom_ = wall;
}

IdlePause::CatchUp IdlePause::catch_up(Nanos lead, Nanos wall) {
  if (!catchingUp_) return CatchUp::None;
  // Tested before the Polling case, which would otherwise take in so large a lag as well.
  if (lead < -WallPacer::kStall) {
    catchingUp_ = false;
    return CatchUp::Stalled;
  }
  if (lead < 0 && wall - catchUpFrom_ < kLongestCatchUp) return CatchUp::Polling;
  catchingUp_ = false;
  return CatchUp::Done;
}

}  // namespace kiihdytys::platform

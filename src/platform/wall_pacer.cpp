/*
 * Anchors game time to wall time and turns the game's lead over that anchor into pauses.
 */
#include "platform/wall_pacer.h"

namespace kiihdytys::platform {

void WallPacer::start(Nanos game, Nanos wall) {
  gameBase_ = game;
  wallBase_ = wall;
  lastPause_ = wall;
  checkedAt_ = game;
  // Starting at the limit makes the first due() afterwards return true.
  unchecked_ = kMaxUnchecked;
}

bool WallPacer::due(Nanos game) {
  if (game - checkedAt_ < kCheckInterval && ++unchecked_ < kMaxUnchecked) return false;
  checkedAt_ = game;
  unchecked_ = 0;
  return true;
}

Nanos WallPacer::ahead(Nanos game, Nanos wall) const {
  return (game - gameBase_) - (wall - wallBase_);
}

std::optional<Nanos> WallPacer::pause(Nanos game, Nanos wall) {
  Nanos lead = ahead(game, wall);
  // At 1.5 s behind, the anchor moves here and lead becomes 0.
  if (lead < -kStall) {
    gameBase_ = game;
    wallBase_ = wall;
    lead = 0;
    ++restarts_;
  }
  if (lead > kSlack) return lead;
  if (wall - lastPause_ >= kLongestRun) return Nanos{0};
  return std::nullopt;
}

}  // namespace kiihdytys::platform

#pragma once

#include <optional>

#include "platform/types.h"

namespace kiihdytys::platform {

// Keeps the wall clock in step with game time. It only decides; the backend reads the clocks and
// lets the time pass: the desktop by sleeping, the page by handing control back to the browser's
// event loop for a while. Both take the same decisions, so the game keeps the same pace on both.
// The same anchor places the tones: a tone is heard at the wall time of its game time.
class WallPacer {
 public:
  // Game time may run this far ahead of the wall clock before a wait point pauses.
  static constexpr Nanos kSlack = 2 * kNanosPerMs;
  // A game this far behind was stopped (a hidden tab, a stalled machine): it goes on from where
  // it is instead of racing to catch up.
  static constexpr Nanos kStall = kNanosPerSecond;
  // A game that is behind still hands control over this often, so that the page shows its
  // pictures and takes its keys.
  static constexpr Nanos kLongestRun = 100 * kNanosPerMs;
  // A wait point looks at the clock only once game time has moved on this far since the last
  // look, or after this many wait points.
  static constexpr Nanos kCheckInterval = kNanosPerMs / 4;
  static constexpr int kMaxUnchecked = 64;
  // Pictures the game finishes within this much game time after a wait point show whole; a
  // longer stretch of its work without a wait point is shown as it goes, looked at this often.
  static constexpr Nanos kLongestUnseen = 100 * kNanosPerMs;
  static constexpr Nanos kProgressStep = 2 * kNanosPerMs;

  // From now on game time `game` is wall time `wall`: at the start, and after a pause.
  void start(Nanos game, Nanos wall);

  // The wall time of game time `game` as the pacing reckons it now.
  Nanos wall_for(Nanos game) const { return wallBase_ + (game - gameBase_); }
  // How often the reckoning started afresh after a stall.
  int restarts() const { return restarts_; }

  // Whether this wait point should look at the clock. The garage polls the keyboard fifty
  // thousand times a second of game time; most of those polls need not read the clock.
  bool due(Nanos game);

  // How far game time is ahead of the wall clock (negative: behind).
  Nanos ahead(Nanos game, Nanos wall) const;

  // At a wait point that looked at the clock: how long to hand control to the host, in wall
  // time (0: only for a moment), or nothing to carry on at once. A stall restarts the
  // reckoning here.
  std::optional<Nanos> pause(Nanos game, Nanos wall);

  // The host has given control back at wall time `wall`.
  void resumed(Nanos wall) { lastPause_ = wall; }

 private:
  Nanos gameBase_ = 0;
  Nanos wallBase_ = 0;
  Nanos lastPause_ = 0;
  Nanos checkedAt_ = 0;
  int unchecked_ = kMaxUnchecked;
  int restarts_ = 0;
};

}  // namespace kiihdytys::platform

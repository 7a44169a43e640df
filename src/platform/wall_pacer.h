#pragma once

#include <optional>

#include "platform/types.h"

namespace kiihdytys::platform {

// Keeps the wall clock in step with game time for a machine that can let real time pass only
// by handing control back to its host for a while (a browser tab's event loop), never by
// blocking. It only decides; the backend reads the clocks and does the handing over. The
// numbers are the desktop's, so the game keeps the same pace on both.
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

  // From now on game time `game` is wall time `wall`.
  void start(Nanos game, Nanos wall);

  // Whether this wait point should look at the clock. The garage polls the keyboard fifty
  // thousand times a second of game time; most of those polls need not read the clock.
  bool due(Nanos game);

  // How far game time is ahead of the wall clock (negative: behind).
  Nanos ahead(Nanos game, Nanos wall) const;

  // At a wait point that looked at the clock: how long to hand control to the host, in wall
  // time (0: only for a moment), or nothing to carry on at once.
  std::optional<Nanos> pause(Nanos game, Nanos wall);

  // The host has given control back at wall time `wall`.
  void resumed(Nanos wall) { lastPause_ = wall; }

 private:
  Nanos gameBase_ = 0;
  Nanos wallBase_ = 0;
  Nanos lastPause_ = 0;
  Nanos checkedAt_ = 0;
  int unchecked_ = kMaxUnchecked;
};

}  // namespace kiihdytys::platform

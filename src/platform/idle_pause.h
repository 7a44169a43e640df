#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/wall_pacer.h"

namespace kiihdytys::platform {

// Lets a host that is handed control at the wait points (a browser tab) rest while the game is
// idle: only polling the keyboard, the screen as it is, as in the garage waiting for a key. The
// game has no timer, so nothing changes on the screen until a key comes; the host can then take
// control for a long while at a time, ended early by a key press. Afterwards the game first
// polls its way back to the wall clock, as fast as it can, so that its keyboard loop passes (and
// draws its random numbers) as often as the time waited asks; only then is it given the key.
// It only decides; the backend reads the clocks, pauses and hands the keys over.
class IdlePause {
 public:
  // Idle once the game has only polled, the screen unchanged, for this long of game time.
  static constexpr Nanos kIdleAfter = 100 * kNanosPerMs;
  // How long an idle pause lasts at most (a key ends it at once).
  static constexpr Nanos kPause = 100 * kNanosPerMs;
  // Catching up ends after this long of wall time all the same (a machine too slow for it).
  static constexpr Nanos kLongestCatchUp = 250 * kNanosPerMs;

  // Every wait point: its game time, whether it polls the keyboard, and the screen's version.
  void wait_point(Nanos game, bool poll, std::uint64_t screenVersion);
  // Whether a pause at game time `game` may be an idle one.
  bool idle(Nanos game) const { return game - activeAt_ >= kIdleAfter; }

  // An idle pause ended at wall time `wall`: the game catches up from here.
  void paused(Nanos wall);

  enum class CatchUp {
    None,     // no idle pause to catch up with: pace as usual
    Polling,  // keep polling without pausing; keys stay with the host
    Done,     // back at the wall clock (or it took too long): hand over the keys
    Stalled,  // the pause lasted far longer (a hidden tab): pace as usual, which starts afresh
  };
  // At a wait point that looked at the clocks, `lead` the game's lead on the wall clock.
  CatchUp catch_up(Nanos lead, Nanos wall);

 private:
  Nanos activeAt_ = 0;
  std::uint64_t version_ = 0;
  bool catchingUp_ = false;
  Nanos catchUpFrom_ = 0;
};

}  // namespace kiihdytys::platform

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/machine.h"

namespace kiihdytys::platform {

// The desktop machine: a window that shows the screen at 4:3, the keyboard, the sound card,
// and the wall clock kept in step with game time. Real time passes only at the game's wait
// points, and only there does a new picture reach the window.
class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window (and the sound card, if there is one). Without a display it prints one
  // line on stderr and returns false.
  bool open();
  // Keeps the last picture on show until a key is pressed or the window is closed.
  void linger(Machine& machine);

  // What tests and the pacing benchmark see of the pacing. Times are nanoseconds; wall time
  // counts from the opening of the window.
  struct PaceSample {
    Nanos game;    // the machine's clock
    Nanos wall;    // the wall clock
    Nanos ahead;   // game time ahead of the wall clock as the pacing reckons it (negative: behind)
    bool slept;    // this wait point slept for the wall clock to catch up
    int restarts;  // how often the reckoning started afresh after a stall
  };
  // Each wait point that looked at the wall clock, as it hands back to the game.
  std::function<void(const PaceSample&)> onWaitPoint;
  struct PresentSample {
    Nanos began;  // wall time the backend began the picture (they are a refresh apart)
    Nanos shown;  // wall time it had gone to the window
    std::uint64_t screenVersion;  // the version of the screen it shows (Screen::version)
  };
  // Each picture, once it has gone to the window. Also where a test makes presenting slow.
  std::function<void(const PresentSample&)> onPresent;
  std::uint64_t presents() const;

  void wait_point(Machine& machine, WaitKind kind) override;
  void tone_started(const Tone& tone) override;
  void program_ended(Machine& machine) override;

 private:
  // A wait point looks at the clock only once game time has moved on this far since the last
  // look, or after this many wait points (a loop that costs no game time must still see a
  // closed window).
  static constexpr Nanos kCheckInterval = kNanosPerMs / 4;
  static constexpr int kMaxUnchecked = 64;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Nanos checkedAt_ = 0;
  int unchecked_ = kMaxUnchecked;
};

}  // namespace kiihdytys::platform

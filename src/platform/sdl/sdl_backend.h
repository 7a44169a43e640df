#pragma once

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

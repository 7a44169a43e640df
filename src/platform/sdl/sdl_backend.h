#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/rgb_image.h"
#include "platform/sdl/sdl_options.h"
#include "platform/sdl/sdl_words.h"
#include "platform/wall_pacer.h"

namespace kiihdytys::platform {

// The desktop machine: a window that shows the screen at 4:3, the keyboard, the sound card,
// and the wall clock kept in step with game time (WallPacer, as on the page). Real time passes
// at the game's wait points, and there a new picture reaches the window; a stretch of the
// game's work without a wait point that runs longer than kLongestUnseen of game time is shown
// as it goes, as a PC's display showed its video memory. Each tone is heard at the wall time of
// its game time plus kToneHeadroom. When nobody is looking (the window minimised, hidden or
// without the keyboard focus) the game stops where it is, silent, and goes on from there.
class SdlBackend : public Backend {
 public:
  // The sound is this far behind the picture, so that a tone computed at its own game time
  // still reaches the sound card's next buffer.
  static constexpr Nanos kToneHeadroom = 30 * kNanosPerMs;
  // Pictures the game finishes within this much game time after a wait point show whole.
  static constexpr Nanos kLongestUnseen = WallPacer::kLongestUnseen;
  // In a longer stretch the backend looks at the clock and the window this often.
  static constexpr Nanos kProgressStep = WallPacer::kProgressStep;

  // The window's notices and fault lines in `words` (none when they are empty).
  explicit SdlBackend(SdlOptions options = {}, SdlWords words = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window (and the sound card, if there is one). Without a display it prints one
  // line on stderr and returns false.
  bool open();
  // Keeps the last picture on show until a key is pressed or the window is closed.
  void linger(Machine& machine);
  // A recording plays: the game's keys come from it, not from the keyboard; the port's own keys
  // work as ever. The window's title says so.
  void leave_game_keys(const std::string& title);
  // Keeps the last picture on show, the title saying `title`, until the window is closed.
  void stay_until_closed(Machine& machine, const std::string& title);
  // The player closed the window (or the process was told to stop).
  bool closed() const;
  // The window's icon, from now or from the opening of the window on.
  void set_window_icon(const RgbaImage& icon);
  // The options as they are now: the window's size (in windowed mode) and whether it is full
  // screen, the scaling, and whether the sound is muted.
  SdlOptions current_options() const;

  // The wall clock (nanoseconds, any start) and the way to let wall time pass. A test may put
  // its own in before open(); empty, they are the steady clock and a sleep of the thread.
  std::function<Nanos()> wallClock;
  std::function<void(Nanos)> sleepFor;

  // What tests and the pacing benchmark see of the pacing. Times are nanoseconds; wall time
  // counts from the opening of the window.
  struct PaceSample {
    Nanos game;    // the machine's clock
    Nanos wall;    // the wall clock
    Nanos ahead;   // game time ahead of the wall clock as the pacing reckons it (negative: behind)
    bool slept;    // this look slept for the wall clock to catch up
    int restarts;  // how often the reckoning started afresh after a stall
  };
  // Each look at the clock, at a wait point or in a long stretch, as it hands back to the game.
  std::function<void(const PaceSample&)> onWaitPoint;
  struct PresentSample {
    Nanos began;  // wall time the backend began the picture (they are a refresh apart)
    Nanos shown;  // wall time it had gone to the window
    std::uint64_t screenVersion;  // the version of the screen it shows (Screen::version)
    Nanos game;                   // the machine's clock when the picture was taken
  };
  // Each picture, once it has gone to the window. Also where a test makes presenting slow.
  std::function<void(const PresentSample&)> onPresent;
  // When the game stops because nobody is looking (true), and when it goes on (false).
  std::function<void(bool)> onPause;
  std::uint64_t presents() const;
  // After a rest of the idle game, it polls its way back to the wall clock before it is given
  // any key: its wait points meanwhile are behind the wall clock on purpose.
  bool catching_up() const;
  // One display refresh, the least time between two pictures.
  Nanos frame_interval() const;
  const char* title() const;

  void wait_point(Machine& machine, WaitKind kind) override;
  void time_passed(Machine& machine) override;
  void tone_started(const Tone& tone) override;
  void program_ended(Machine& machine) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kiihdytys::platform

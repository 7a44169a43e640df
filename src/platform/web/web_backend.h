#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/idle_pause.h"
#include "platform/machine.h"
#include "platform/notice.h"
#include "platform/typematic.h"
#include "platform/wall_pacer.h"

namespace kiihdytys::platform {

// The machine in a browser tab: the page's canvas shows the screen at 4:3, Web Audio plays the
// tones and the page's keyboard events fill the key buffer. The game's loops stay as they are:
// at a wait point where the game is ahead of the wall clock it hands the tab control for that
// long (Asyncify), and only then can a new picture reach the page, so the tab stays responsive
// and the game keeps the desktop's pace. A long stretch of the game's work without a wait point
// is looked at as it goes, as on the desktop, and while the tab is hidden (or the Pause key holds
// it) the game stands.
class WebBackend : public Backend {
 public:
  WebBackend();

  // Connects to the page: its canvas, its keyboard, its on-screen controls and game pads, and
  // the sound from the first key press or touch on (browsers let a page make sound only after
  // the player has done something).
  void open();
  // Keeps the last picture on show until a key is pressed.
  void linger();
  // Tells the page the game has ended, won or not, instead of leaving a frozen picture.
  void show_ended(bool won);
  // A recording plays: the page's keys are not the game's.
  void leave_game_keys();

  void wait_point(Machine& machine, WaitKind kind) override;
  void time_passed(Machine& machine) override;
  void tone_started(const Tone& tone) override;
  void program_ended(Machine& machine) override;

 private:
  // Moves the page's waiting key presses into keys, and releases the keys let go.
  void take_keys(KeyBuffer& keys, Nanos now);
  // Whether any key was pressed since the last look; the presses are dropped.
  bool drop_keys();
  // Hands the screen (with the name line's cursor and the page's notices over it) to the page
  // if it changed since the last time; the page shows it at its next display refresh, while the
  // game is paused here.
  void hand_frame(const Machine& machine);
  // Where the game may hand the page control: at a wait point, or in a long stretch.
  void look(Machine& machine, bool atWaitPoint);
  // While the tab is hidden: stands, then starts the reckoning afresh.
  void stand(Machine& machine);
  // How long an idle pause at wall time `wall` may last.
  Nanos idle_pause(Nanos wall, const Machine& machine) const;

  // An idle game's pause: a key ends it at once, and a tab wakes for little else, so it may
  // be long. Each wake costs the browser more than the game's catching up.
  static constexpr Nanos kIdlePause = 1000 * kNanosPerMs;

  // What the page's key events are.
  static constexpr int kKeyPressed = 0;
  static constexpr int kKeyReleased = 1;

  WallPacer pacer_;
  IdlePause idle_;
  Typematic typematic_;
  PixelLut lut_;
  std::vector<std::uint32_t> rgba_;
  bool handed_ = false;
  // The screen as last handed to the page.
  Framebuffer handedFrame_{};
  std::uint64_t handedVersion_ = 0;
  std::optional<LineInput> handedCaret_;
  Notices handedNotices_;
  bool asked_ = false;
  // Whether the page was last told the game reads a line (its name field then takes the
  // keys).
  bool reading_ = false;
  bool gameKeys_ = true;
};

}  // namespace kiihdytys::platform

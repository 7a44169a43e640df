#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

#include "platform/notice.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_words.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// Keys of the port itself, taken before the game sees a key: none of them reaches the game's
// key buffer. (Alt+Enter and F11, the full screen, are the window's.)
enum class PortKey {
  None,
  Screenshot,  // F12: the screen as a PNG picture
  Mute,        // Ctrl+M: the sound off and on
  Pause,       // Pause: the game stands until the next key, as on the PC
};

PortKey port_key(const SDL_Keysym& key);

// Keys that only change the next key (Shift, Ctrl, Alt, the logo keys, the locks): pressed
// alone, they do not end a pause.
bool is_modifier(SDL_Keycode key);

// What the port's keys do, apart from the pause itself (the backend holds the game there): the
// screenshot and the mute, each said for two seconds in the window's title and in a notice
// over the picture, in the words given.
class PortKeys {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kTitleTime = std::chrono::nanoseconds(kNoticeTime);

  PortKeys(bool muted, const SdlWords& words) : muted_(muted), words_(words) {}

  // Carries out a port key pressed while `screen` is shown (the F12 picture is of it); true
  // when the key was the port's, so the game must not see it. Held keys do not repeat here.
  bool take(const SDL_KeyboardEvent& key, const Screen* screen, SDL_Window* window);
  // Puts the window's title back to `title` once a message has had its time, and ends its
  // notice.
  void tick(SDL_Window* window, const char* title, Clock::time_point now = Clock::now());
  // The notice over the picture (code page 437) until its time is up; empty when none.
  const Text& notice() const { return notice_; }

  bool muted() const { return muted_; }
  // A Pause was pressed: the backend holds the game at its next look at the events.
  bool pause_wanted() const { return pauseWanted_; }
  void paused() { pauseWanted_ = false; }

 private:
  void say(SDL_Window* window, const std::string& message);

  bool muted_;
  const SdlWords& words_;
  Text notice_;
  bool pauseWanted_ = false;
  bool titleChanged_ = false;
  Clock::time_point titleUntil_{};
};

}  // namespace kiihdytys::platform

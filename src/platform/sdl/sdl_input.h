#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/port_keys.h"
#include "platform/typematic.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// What the window system sends, made into what the game and the port get: the game's keys
// (through the port's own typematic, timed by game time), the port's keys, the pads, and
// whether anybody is looking at the window. The window itself is the backend's to change; each
// event says what it asks of it.
class SdlInput {
 public:
  // What an event asks of the window, besides the keys it gives.
  enum class Ask {
    Nothing,
    Redraw,            // the window's picture is lost or shown anew
    NewDisplay,        // the window moved, perhaps to another display: its refresh, then redraw
    ToggleFullscreen,  // Alt+Enter or F11
    NewDevice,         // the renderer lost its textures
    NewTargets,        // the renderer lost its render targets
    PortKey,           // one of the port's keys: the sound may have been muted or unmuted
  };

  SdlInput(bool muted, const SdlWords& words) : portKeys_(muted, words) {}

  void open_pads() { pads_.open(); }
  void close_pads() { pads_.close(); }

  // Keys are stamped with this game time: the wait point's that takes them in.
  void set_key_time(Nanos gameTime) { keyTime_ = gameTime; }
  // The held keys' repeats that are due by game time `gameTime`.
  // Keys held when the focus went while the game's keys were not taken go up first.
  void tick(KeyBuffer& keys, Nanos gameTime) {
    if (releaseAll_) typematic_.release_all(keys);
    releaseAll_ = false;
    typematic_.tick(keys, gameTime);
  }
  // A key is held: its repeats are due on time.
  bool repeating() const { return typematic_.repeating(); }

  // One event. Keys for the game go to `keys` (none while it is null); `shown` is the screen
  // F12 takes a picture of, `window` the one whose title says so.
  Ask handle(const SDL_Event& event, KeyBuffer* keys, const Screen* shown, SDL_Window* window);
  // Puts the window's title back once a port key's message has had its time.
  void tick_title(SDL_Window* window, const char* title) { portKeys_.tick(window, title); }

  // A port key's notice while it lasts (code page 437), or empty.
  const Text& notice() const { return portKeys_.notice(); }
  // The Pause key holds the game (not only nobody looking).
  bool pause_key_held() const { return portKeys_.pause_wanted(); }

  bool quit() const { return quit_; }
  bool muted() const { return portKeys_.muted(); }
  // Nobody is looking: the window is minimised, hidden or without the keyboard focus.
  bool unwatched() const { return !focused_ || minimized_ || hidden_; }
  bool shown_on_screen() const { return !minimized_ && !hidden_; }
  // The game stands while nobody is looking, and from the Pause key to the next key.
  bool standing() const { return unwatched() || portKeys_.pause_wanted(); }

  // A key that ends the last picture's stay: a key of the game's, pressed (not repeated).
  static bool ends_linger(const SDL_Event& event);

 private:
  static constexpr int kPadKeyIds = SDL_NUM_SCANCODES;

  Ask handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys, const Screen* shown,
                 SDL_Window* window);
  void handle_text(const char* utf8, KeyBuffer* keys, bool repeated);
  void pad_key(std::string_view key, bool down, KeyBuffer* keys);
  Ask handle_window(const SDL_WindowEvent& event, KeyBuffer* keys);

  PortKeys portKeys_;
  Gamepads pads_;
  // A letter may arrive in two text events; its first bytes wait here for the rest.
  Utf8Pieces typed_;
  // The keyboard repeats held keys itself, timed by game time.
  Typematic typematic_;
  Nanos keyTime_ = 0;
  // A key press's text follows it as the next event: the key that may be typing it (-1: none),
  // and whether the press was the desktop's repeat, whose text is dropped with it.
  int textKey_ = -1;
  bool textRepeated_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool hidden_ = false;
  bool quit_ = false;
  bool releaseAll_ = false;
};

}  // namespace kiihdytys::platform

/*
 * Sorts out the keys that belong to the port and carries them out. A press goes through port_key()
 * to take(), which saves a picture, flips the mute or leaves a request for a pause. Messages go
 * through say(), which sets the title, the notice and the one deadline they share; both stay up
 * until tick() is called after that deadline.
 */
#include "platform/sdl/port_keys.h"

#include <cstdio>
#include <ctime>

#include "platform/cp437.h"
#include "platform/fill_in.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_options.h"

namespace kiihdytys::platform {

PortKey port_key(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_F12:
      return PortKey::Screenshot;
    case SDLK_PAUSE:
      return PortKey::Pause;
    case SDLK_m:
      // Either Ctrl key will do, and Shift or a lock does not matter, but Ctrl+Alt+M is left to
      // the game.
      if ((key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0) {
        return PortKey::Mute;
      }
      return PortKey::None;
    default:
      return PortKey::None;
  }
}

bool is_modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

bool PortKeys::take(const SDL_KeyboardEvent& key, const Screen* screen, SDL_Window* window) {
  const PortKey what = port_key(key.keysym);
  if (what == PortKey::None) return false;
  // A repeat is swallowed, not passed on: holding F12 saves one picture, and the game sees none of
  // the repeats.
  if (key.repeat) return true;
  switch (what) {
    case PortKey::Screenshot: {
      if (!screen) break;
      std::string error;
      const auto path =
          save_screenshot(screen->pixels(), screenshot_folder(), std::time(nullptr), error);
      if (path) {
        say(window, fill_in(words_.pictureSaved, {path->string()}));
      } else {
        const std::string line = fill_in(words_.pictureFailedWhy, {error});
        // The terminal gets the reason, bare if there is no wording for it; the window gets only
        // the short message.
        std::fprintf(stderr, "%s\n", line.empty() ? error.c_str() : line.c_str());
        say(window, words_.pictureFailed);
      }
      break;
    }
    case PortKey::Mute:
      muted_ = !muted_;
      say(window, muted_ ? words_.soundOff : words_.soundOn);
      break;
    case PortKey::Pause:
      pauseWanted_ = true;
      break;
    case PortKey::None:
      break;
  }
  return true;
}

void PortKeys::say(SDL_Window* window, const std::string& message) {
  // With no wording, an earlier message keeps its place and its deadline.
  if (message.empty()) return;
  if (window) SDL_SetWindowTitle(window, (std::string(kWindowTitle) + " - " + message).c_str());
  notice_ = utf8_to_cp437(message);
  titleChanged_ = true;
  // A new message starts the time afresh: said at 0 s and again at 1.5 s, the title goes back at
  // 3.5 s.
  titleUntil_ = Clock::now() + kTitleTime;
}

void PortKeys::tick(SDL_Window* window, const char* title, Clock::time_point now) {
  if (!titleChanged_ || now < titleUntil_) return;
  if (window) SDL_SetWindowTitle(window, title);
  notice_.clear();
  titleChanged_ = false;
}

}  // namespace kiihdytys::platform

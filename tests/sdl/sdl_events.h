#pragma once

// What the window system sends, pushed into SDL's own queue, for tests of the desktop backend
// under SDL's dummy drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kiihdytys::platform::sdl_test {

// A key going down (or the desktop repeating it) or coming up.
inline void push_key_event(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE,
                           bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// A key pressed and let go: a key never let go would repeat.
inline void push_key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  push_key_event(key, true, mod);
  push_key_event(key, false, mod);
}

// One text event, as typed text arrives: at most 31 bytes of UTF-8.
inline void push_text(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  const size_t n = std::min(utf8.size(), sizeof e.text.text - 1);
  utf8.copy(e.text.text, n);
  SDL_PushEvent(&e);
}

inline void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// The window and the sound card of SDL's dummy drivers.
class DummyDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

}  // namespace kiihdytys::platform::sdl_test

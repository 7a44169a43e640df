#pragma once

#include <SDL.h>

#include <functional>
#include <string_view>
#include <vector>

#include "platform/pad_stick.h"

namespace kiihdytys::platform {

// Game pads through SDL's game controller API: every pad connected at the start or later. The
// d-pad and the left stick are the arrows, A and Start are Space, B is Esc, X is F1 (the horn).
// Each control goes down and up like a key.
class Gamepads {
 public:
  // A control pressed (down) or let go: the game's key it stands for.
  using KeyChange = std::function<void(std::string_view key, bool down)>;

  // The stick's two edges (pad_stick.h), the page's too.
  static constexpr int kStickPress = kPadStickPress;
  static constexpr int kStickRelease = kPadStickRelease;

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller subsystem; without it there are no pads, nothing more.
  void open();
  void close();
  // Takes the pads' events; true for an event that was a pad's.
  bool handle(const SDL_Event& event, const KeyChange& change);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int stickX = 0;      // -1, 0 or 1: the arrow the stick holds down across
    int stickY = 0;      // and down
    Uint32 buttons = 0;  // the buttons held, a bit each
  };
  Pad* find(SDL_JoystickID id);
  static void stick(int value, int& held, std::string_view less, std::string_view more,
                    const KeyChange& change);

  bool subsystem_ = false;
  std::vector<Pad> pads_;
};

}  // namespace kiihdytys::platform

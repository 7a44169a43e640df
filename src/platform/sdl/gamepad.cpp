/*
 * Turns SDL controller events into key presses and releases, reported through the caller's change
 * callback. handle() opens a pad when its added event comes and closes it on removal; button and
 * stick events find their pad by instance id and are reported only when the control's stored state
 * changes. That stored state is also what lets a removal release the keys still down. open() must
 * come first, since SDL sends the added events once its controller subsystem runs.
 */
#include "platform/sdl/gamepad.h"

#include "platform/keys.h"
#include "platform/sdl/quiet_stderr.h"

namespace kiihdytys::platform {
namespace {

std::string_view button_key(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kKeyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kKeyDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kKeyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kKeyRight;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      return kKeySpace;
    case SDL_CONTROLLER_BUTTON_B:
      return kKeyEsc;
    case SDL_CONTROLLER_BUTTON_X:
      return kKeyF1;
    default:
      return {};
  }
}

}  // namespace

Gamepads::~Gamepads() {
  close();
}

void Gamepads::open() {
  if (subsystem_) return;
  QuietStderr quiet;
  // Connected pads then arrive as SDL_CONTROLLERDEVICEADDED events, like those plugged in later.
  subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Pads are closed while their subsystem still runs. Emptying the list and clearing the flag make a
// second call do nothing, so the destructor may follow an explicit close().
void Gamepads::close() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  subsystem_ = false;
}

Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
  for (Pad& pad : pads_) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

void Gamepads::stick(int value, int& held, std::string_view less, std::string_view more,
                     const KeyChange& change) {
  // Between the two thresholds neither branch applies and the old direction stays: 16000 gives 1,
  // a fall to 12000 keeps 1, and 9999 gives 0.
  int now = held;
  if (value <= -kStickPress) {
    now = -1;
  } else if (value >= kStickPress) {
    now = 1;
  } else if (value > -kStickRelease && value < kStickRelease) {
    now = 0;
  }
  if (now == held) return;
  // A stick thrown straight from one side to the other lets the old key go before the new one is
  // pressed, so the two are not held together.
  if (held != 0) change(held < 0 ? less : more, false);
  held = now;
  if (held != 0) change(held < 0 ? less : more, true);
}

bool Gamepads::handle(const SDL_Event& event, const KeyChange& change) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) return true;
      // The added event carries a device index, but the later events carry the instance id, so
      // that is what is stored for find().
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (find(id)) {
        SDL_GameControllerClose(controller);  // opened twice: SDL counts, so give one back
      } else {
        pads_.push_back({controller, id});
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->id != event.cdevice.which) continue;
        // What the pad held down is let go.
        if (it->stickX != 0) change(it->stickX < 0 ? kKeyLeft : kKeyRight, false);
        if (it->stickY != 0) change(it->stickY < 0 ? kKeyUp : kKeyDown, false);
        // Bits are set for unmapped buttons too, so those without a key are passed over here.
        for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
          if ((it->buttons >> b & 1) != 0 && !button_key(b).empty()) change(button_key(b), false);
        }
        SDL_GameControllerClose(it->controller);
        // Erasing invalidates the iterator, so the loop must end right after it.
        pads_.erase(it);
        break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = find(event.cbutton.which);
      // The held buttons live in 32 bits; a higher number would shift past the end of the mask.
      if (!pad || event.cbutton.button >= 32) return true;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      const Uint32 bit = Uint32{1} << event.cbutton.button;
      // A press of a button already held, or a release of one that is up, stops here, which makes
      // the flip below always right.
      if (((pad->buttons & bit) != 0) == down) return true;  // no change
      pad->buttons ^= bit;
      const std::string_view key = button_key(event.cbutton.button);
      if (!key.empty()) change(key, down);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = find(event.caxis.which);
      if (!pad) return true;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick(event.caxis.value, pad->stickX, kKeyLeft, kKeyRight, change);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick(event.caxis.value, pad->stickY, kKeyUp, kKeyDown, change);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kiihdytys::platform

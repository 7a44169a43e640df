#include "platform/sdl/sdl_input.h"

namespace kiihdytys::platform {
namespace {

// The game's key for a key press, as a PC's keyboard gives it, or empty for a key the game does
// not get. Letters, digits and punctuation come as text input instead; so do the keypad's
// digits with Num Lock on, while without it the keypad doubles the cursor keys.
std::string_view game_key(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_ESCAPE:
      return kKeyEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_BACKSPACE:
      return kKeyBackspace;
    case SDLK_TAB:
      return kKeyTab;
    case SDLK_UP:
      return kKeyUp;
    case SDLK_DOWN:
      return kKeyDown;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_F1:
      return kKeyF1;
    case SDLK_F2:
      return kKeyF2;
    case SDLK_F3:
      return kKeyF3;
    case SDLK_F4:
      return kKeyF4;
    case SDLK_F5:
      return kKeyF5;
    case SDLK_F6:
      return kKeyF6;
    case SDLK_F7:
      return kKeyF7;
    case SDLK_F8:
      return kKeyF8;
    case SDLK_F9:
      return kKeyF9;
    case SDLK_F10:
      return kKeyF10;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_PAGEUP:
      return kKeyPgUp;
    case SDLK_END:
      return kKeyEnd;
    case SDLK_PAGEDOWN:
      return kKeyPgDn;
    case SDLK_INSERT:
      return kKeyIns;
    case SDLK_DELETE:
      return kKeyDel;
    default:
      break;
  }
  if ((key.mod & KMOD_NUM) != 0) return {};
  switch (key.sym) {
    case SDLK_KP_8:
      return kKeyUp;
    case SDLK_KP_2:
      return kKeyDown;
    case SDLK_KP_4:
      return kKeyLeft;
    case SDLK_KP_6:
      return kKeyRight;
    case SDLK_KP_7:
      return kKeyHome;
    case SDLK_KP_9:
      return kKeyPgUp;
    case SDLK_KP_1:
      return kKeyEnd;
    case SDLK_KP_3:
      return kKeyPgDn;
    case SDLK_KP_0:
      return kKeyIns;
    case SDLK_KP_PERIOD:
      return kKeyDel;
    default:
      return {};
  }
}

// Alt+Enter and F11 belong to the window, not to the game.
bool is_fullscreen_toggle(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  if (code == SDLK_F11) return true;
  return (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

bool SdlInput::ends_linger(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN && !event.key.repeat && !is_fullscreen_toggle(event.key) &&
         port_key(event.key.keysym) == PortKey::None && !is_modifier(event.key.keysym.sym);
}

void SdlInput::pad_key(std::string_view key, bool down, KeyBuffer* keys) {
  // A pad's control stands for a key, and repeats while held as the keyboard's keys do. Its id
  // is the key it gives, above every scancode of the keyboard.
  const int id = kPadKeyIds + (key.size() > 1 ? 256 + static_cast<unsigned char>(key[1])
                                              : static_cast<unsigned char>(key[0]));
  if (!down) {
    if (keys) typematic_.release(*keys, id);
    return;
  }
  // A pad's button ends a pause as a key does, and is not the game's either.
  if (portKeys_.pause_wanted()) {
    portKeys_.paused();
    return;
  }
  if (keys) typematic_.press(*keys, id, key, keyTime_);
}

SdlInput::Ask SdlInput::handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys,
                                   const Screen* shown, SDL_Window* window) {
  if (portKeys_.take(key, shown, window)) return Ask::PortKey;
  // The PC's Pause ends with the next key, which is not the game's; nor is the letter it types.
  if (portKeys_.pause_wanted() && !is_fullscreen_toggle(key)) {
    if (key.repeat || is_modifier(key.keysym.sym)) return Ask::Nothing;
    portKeys_.paused();
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    return Ask::Nothing;
  }
  if (is_fullscreen_toggle(key)) return key.repeat ? Ask::Nothing : Ask::ToggleFullscreen;
  // The desktop's repeats are left out: the keyboard makes its own.
  if (key.repeat) {
    textRepeated_ = true;
    return Ask::Nothing;
  }
  const std::string_view code = game_key(key.keysym);
  if (!keys) return Ask::Nothing;
  if (code.empty()) {
    textKey_ = key.keysym.scancode;
  } else {
    typematic_.press(*keys, key.keysym.scancode, code, keyTime_);
  }
  return Ask::Nothing;
}

void SdlInput::handle_text(const char* utf8, KeyBuffer* keys, bool repeated) {
  if (!keys) return;
  const Text text = typed_.take(utf8);
  if (repeated) return;
  // One letter after its key's press repeats with the key; a paste or a composed text does not.
  if (text.size() == 1 && textKey_ >= 0) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte > ' ' && byte != 127) typematic_.press(*keys, textKey_, text, keyTime_);
    return;
  }
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // The space bar arrives as a key press already.
    if (byte <= ' ' || byte == 127) continue;
    keys->push(std::string_view(&ch, 1));
  }
}

SdlInput::Ask SdlInput::handle_window(const SDL_WindowEvent& event, KeyBuffer* keys) {
  switch (event.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
      return Ask::NewDisplay;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      return Ask::Redraw;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      return Ask::Redraw;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return Ask::Redraw;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      return Ask::Nothing;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      return Ask::Nothing;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      // The keys held go up with the focus.
      if (keys) {
        typematic_.release_all(*keys);
      } else {
        releaseAll_ = true;
      }
      return Ask::Nothing;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      return Ask::Nothing;
    default:
      return Ask::Nothing;
  }
}

SdlInput::Ask SdlInput::handle(const SDL_Event& event, KeyBuffer* keys, const Screen* shown,
                               SDL_Window* window) {
  const int pressed = textKey_;
  const bool repeated = textRepeated_;
  textKey_ = -1;
  textRepeated_ = false;
  if (pads_.handle(event, [&](std::string_view key, bool down) { pad_key(key, down, keys); })) {
    return Ask::Nothing;
  }
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      return Ask::Nothing;
    case SDL_KEYDOWN:
      return handle_key(event.key, keys, shown, window);
    case SDL_KEYUP:
      if (keys) typematic_.release(*keys, event.key.keysym.scancode);
      return Ask::Nothing;
    case SDL_TEXTINPUT:
      textKey_ = pressed;
      handle_text(event.text.text, keys, repeated);
      textKey_ = -1;
      return Ask::Nothing;
    case SDL_WINDOWEVENT:
      return handle_window(event.window, keys);
    case SDL_RENDER_DEVICE_RESET:
      return Ask::NewDevice;
    case SDL_RENDER_TARGETS_RESET:
      return Ask::NewTargets;
    default:
      return Ask::Nothing;
  }
}

}  // namespace kiihdytys::platform

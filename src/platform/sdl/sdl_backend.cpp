#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/caret.h"
#include "platform/cp437.h"
#include "platform/frame_convert.h"
#include "platform/keys.h"
#include "platform/letterbox.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/port_keys.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sharp_scaler.h"
#include "platform/typematic.h"
#include "platform/wall_pacer.h"

namespace kiihdytys::platform {
namespace {

// The longest single sleep: events are looked at between sleeps, so a closed window is seen
// at once even in a long wait.
constexpr Nanos kSleepChunk = 4 * kNanosPerMs;
// Events are looked at no more often than this while the game runs without sleeping.
constexpr Nanos kPumpInterval = kNanosPerMs;
// While behind by more than two frames, pictures are shown only this often, so the game
// catches up.
constexpr Nanos kBehindPresentInterval = 100 * kNanosPerMs;
// While the game stands, the window's events are waited for at most this long at a time.
constexpr int kPausedWaitMs = 100;

constexpr char kTitle[] = "kiihdytys";
constexpr char kPausedTitle[] = "kiihdytys - tauko";

constexpr int kFallbackRefreshHz = 60;

void report_no_display(std::string reason) {
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  if (reason.empty()) reason = "tuntematon syy";
  std::fprintf(stderr, "kiihdytys: näyttöä ei saada auki: %s\n", reason.c_str());
}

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

// False for SDL's drivers that show nothing, unless the player asked for one by name.
bool shows_windows(const char* driver) {
  const std::string_view name = driver ? driver : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (requested && *requested) return true;
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace

struct SdlBackend::Impl {
  Impl(SdlBackend& owner, SdlOptions start)
      : self(owner), options(start), scaler(start.scale), portKeys(start.mute) {}
  ~Impl();

  bool open();
  void create_texture();
  // A look at the clock and the window: at a wait point, or in a long stretch of the game's
  // work. Shows the picture when a refresh is due, sleeps while the game is ahead, and stands
  // while nobody is looking.
  void look(Machine& machine);
  void linger(Machine& machine);

  Nanos now() const { return self.wallClock ? self.wallClock() : SdlAudio::wall_now(); }
  void sleep(Nanos duration) const {
    if (self.sleepFor) {
      self.sleepFor(duration);
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(duration));
    }
  }

  // Handles the waiting events, keys going to keys (if any); true once the window was closed
  // or the process told to stop.
  bool pump(KeyBuffer* keys);
  void handle_event(const SDL_Event& event, KeyBuffer* keys);
  void handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys);
  void handle_key_up(const SDL_KeyboardEvent& key, KeyBuffer* keys);
  void handle_text(const char* utf8, KeyBuffer* keys, bool repeated);
  void toggle_fullscreen();
  void pad_key(std::string_view key, bool down, KeyBuffer* keys);
  static constexpr int kPadKeyIds = SDL_NUM_SCANCODES;
  void show_icon();
  void update_refresh_rate();
  // Nobody is looking: the window is minimised, hidden or without the keyboard focus.
  bool unwatched() const { return !focused || minimized || hidden; }
  // The game stands while nobody is looking, and from the Pause key to the next key.
  bool standing() const { return unwatched() || portKeys.pause_wanted(); }
  // Stands until somebody looks again; then the reckoning starts afresh from here.
  void hold(Machine& machine);
  void play(const Tone& tone) { audio.play(tone, pacer.wall_for(tone.start) + kToneHeadroom); }

  std::optional<LineInput> caret(const Machine& machine, Nanos wall) const {
    return caret_at(machine.line_input(), wall - opened);
  }
  bool picture_waiting(const Machine& machine, Nanos wall) const {
    return windowDirty || !uploaded || machine.picture_version() != uploadedVersion ||
           caret(machine, wall) != uploadedCaret;
  }
  void present_if_due(const Machine& machine, Nanos wall, Nanos ahead);
  void present(const Machine& machine);
  void report(const Machine& machine, Nanos wall, Nanos ahead, bool slept);

  SdlBackend& self;
  SdlOptions options;
  SharpScaler scaler;
  PortKeys portKeys;
  Gamepads pads;
  RgbaImage icon;
  // The screen the game shows now: F12's picture.
  const Screen* shown = nullptr;
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  PixelLut lut = make_pixel_lut(kArgb8888);
  SdlAudio audio;
  // A letter may arrive in two text events; its first bytes wait here for the rest.
  Utf8Pieces typed;
  // The keyboard repeats held keys itself, timed by game time: keys are stamped with the game
  // time of the wait point that takes them in.
  Typematic typematic;
  Nanos keyTime = 0;
  // A key press's text follows it as the next event: the key that may be typing it (-1: none),
  // and whether the press was the desktop's repeat, whose text is dropped with it.
  int textKey = -1;
  bool textRepeated = false;

  // The machine's clock starts at zero when the window opens.
  WallPacer pacer;
  Nanos lastPump = 0;
  Nanos opened = 0;
  std::uint64_t presents = 0;
  // The last tone the game started: what is left of it sounds on after a pause.
  Tone lastTone{0, 0, 0};

  Nanos frameInterval = kNanosPerSecond / kFallbackRefreshHz;
  Nanos lastPresent = 0;
  bool uploaded = false;
  std::uint64_t uploadedVersion = 0;
  std::optional<LineInput> uploadedCaret;
  bool windowDirty = true;
  bool focused = true;
  bool minimized = false;
  bool hidden = false;

  int windowedWidth = 0;
  int windowedHeight = 0;
  bool quit = false;
};

SdlBackend::Impl::~Impl() {
  scaler.forget();
  pads.close();
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  // What the game played last is heard to its end, unless the player closed the window.
  audio.drain(std::chrono::seconds(2), [this] {
    SDL_PumpEvents();
    return quit || SDL_HasEvent(SDL_QUIT);
  });
  audio.close();
  if (videoUp) SDL_Quit();
}

bool SdlBackend::Impl::open() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A 640x200 picture scaled to the window is little work for the processor; a GL driver would
  // cost tens of megabytes more (a software GL, where there is no graphics card, more
  // processor time too). The player may still ask for one with SDL_RENDER_DRIVER.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "kiihdytys");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "kiihdytys");

  std::string failure;
  {
    QuietStderr quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      failure = SDL_GetError();
    } else if (!shows_windows(SDL_GetCurrentVideoDriver())) {
      // SDL falls back on drivers that draw into memory; a game nobody sees is no use.
      failure = "ei ikkunoita näyttävää videoajuria (DISPLAY puuttuu?)";
      videoUp = true;
    } else {
      videoUp = true;
      SDL_Rect usable{0, 0, 1024, 768};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
      Size size = default_window_size(usable.w, usable.h);
      if (options.windowWidth > 0 && options.windowHeight > 0) {
        size = {std::max(options.windowWidth, 160), std::max(options.windowHeight, 120)};
      }
      windowedWidth = size.width;
      windowedHeight = size.height;
      window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                    (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
      if (window) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      }
      if (!window || !renderer) failure = SDL_GetError();
    }
  }
  if (!failure.empty() || !renderer) {
    report_no_display(failure);
    return false;
  }
  SDL_SetWindowMinimumSize(window, 160, 120);
  show_icon();
  create_texture();
  if (!texture) {
    report_no_display(SDL_GetError());
    return false;
  }
  update_refresh_rate();
  SDL_StartTextInput();
  audio.open();  // without a sound card the game is silent, nothing more
  audio.set_muted(portKeys.muted());
  pads.open();

  // A black window until the game's first picture.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  opened = now();
  lastPresent = opened - frameInterval;
  pacer.start(0, opened);
  return true;
}

void SdlBackend::Impl::create_texture() {
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  scaler.forget();
  uploaded = false;
  windowDirty = true;
}

void SdlBackend::Impl::update_refresh_rate() {
  int hz = kFallbackRefreshHz;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = std::clamp(mode.refresh_rate, 24, 500);
  }
  frameInterval = kNanosPerSecond / hz;
}

void SdlBackend::Impl::toggle_fullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullscreen) {
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    if (windowedWidth > 0 && windowedHeight > 0) {
      SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    }
  }
  windowDirty = true;
}

void SdlBackend::Impl::show_icon() {
  if (!window || icon.width <= 0 || icon.height <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::Impl::pad_key(std::string_view key, bool down, KeyBuffer* keys) {
  // A pad's control stands for a key, and repeats while held as the keyboard's keys do. Its id
  // is the key it gives, above every scancode of the keyboard.
  const int id = kPadKeyIds + (key.size() > 1 ? 256 + static_cast<unsigned char>(key[1])
                                              : static_cast<unsigned char>(key[0]));
  if (!down) {
    if (keys) typematic.release(*keys, id);
    return;
  }
  // A pad's button ends a pause as a key does, and is not the game's either.
  if (portKeys.pause_wanted()) {
    portKeys.paused();
    return;
  }
  if (keys) typematic.press(*keys, id, key, keyTime);
}

void SdlBackend::Impl::handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys) {
  if (portKeys.take(key, shown, window)) {
    audio.set_muted(portKeys.muted());
    return;
  }
  // The PC's Pause ends with the next key, which is not the game's; nor is the letter it types.
  if (portKeys.pause_wanted() && !is_fullscreen_toggle(key)) {
    if (key.repeat || is_modifier(key.keysym.sym)) return;
    portKeys.paused();
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    return;
  }
  if (is_fullscreen_toggle(key)) {
    if (!key.repeat) toggle_fullscreen();
    return;
  }
  // The desktop's repeats are left out: the keyboard makes its own.
  if (key.repeat) {
    textRepeated = true;
    return;
  }
  const std::string_view code = game_key(key.keysym);
  if (!keys) return;
  if (code.empty()) {
    textKey = key.keysym.scancode;
  } else {
    typematic.press(*keys, key.keysym.scancode, code, keyTime);
  }
}

void SdlBackend::Impl::handle_key_up(const SDL_KeyboardEvent& key, KeyBuffer* keys) {
  if (keys) typematic.release(*keys, key.keysym.scancode);
}

void SdlBackend::Impl::handle_text(const char* utf8, KeyBuffer* keys, bool repeated) {
  if (!keys) return;
  const Text text = typed.take(utf8);
  if (repeated) return;
  // One letter after its key's press repeats with the key; a paste or a composed text does not.
  if (text.size() == 1 && textKey >= 0) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte > ' ' && byte != 127) typematic.press(*keys, textKey, text, keyTime);
    return;
  }
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // The space bar arrives as a key press already.
    if (byte <= ' ' || byte == 127) continue;
    keys->push(std::string_view(&ch, 1));
  }
}

void SdlBackend::Impl::handle_event(const SDL_Event& event, KeyBuffer* keys) {
  const int pressed = textKey;
  const bool repeated = textRepeated;
  textKey = -1;
  textRepeated = false;
  if (pads.handle(event, [&](std::string_view key, bool down) { pad_key(key, down, keys); })) {
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_KEYDOWN:
      handle_key(event.key, keys);
      break;
    case SDL_KEYUP:
      handle_key_up(event.key, keys);
      break;
    case SDL_TEXTINPUT:
      textKey = pressed;
      handle_text(event.text.text, keys, repeated);
      textKey = -1;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_MOVED:
          update_refresh_rate();
          windowDirty = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
          hidden = false;
          windowDirty = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized = false;
          windowDirty = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          windowDirty = true;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          hidden = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused = false;
          // The keys held go up with the focus.
          if (keys) typematic.release_all(*keys);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      create_texture();
      break;
    case SDL_RENDER_TARGETS_RESET:
      scaler.targets_lost();
      windowDirty = true;
      break;
    default:
      break;
  }
}

bool SdlBackend::Impl::pump(KeyBuffer* keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event, keys);
  portKeys.tick(window, standing() ? kPausedTitle : kTitle);
  return quit;
}

void SdlBackend::Impl::present(const Machine& machine) {
  if (!texture) return;
  // Pictures are begun a whole refresh apart, however long each takes to reach the window.
  lastPresent = now();
  const std::optional<LineInput> shownCaret = caret(machine, lastPresent);
  const bool screenChanged =
      !uploaded || machine.picture_version() != uploadedVersion || shownCaret != uploadedCaret;
  if (screenChanged) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    convert_frame(machine.screen().pixels(), lut, pixels, pitch);
    if (shownCaret) draw_caret(*shownCaret, lut, pixels, pitch);
    SDL_UnlockTexture(texture);
    uploaded = true;
    uploadedVersion = machine.picture_version();
    uploadedCaret = shownCaret;
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const Rect box = letterbox(width, height);
  scaler.update(renderer, window, texture, box, screenChanged);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  scaler.copy(renderer, texture, box);
  SDL_RenderPresent(renderer);
  windowDirty = false;
  ++presents;
  if (self.onPresent) {
    self.onPresent({lastPresent - opened, now() - opened, uploadedVersion, machine.now()});
  }
}

void SdlBackend::Impl::report(const Machine& machine, Nanos wall, Nanos ahead, bool slept) {
  if (self.onWaitPoint) {
    self.onWaitPoint({machine.now(), wall - opened, ahead, slept, pacer.restarts()});
  }
}

void SdlBackend::Impl::present_if_due(const Machine& machine, Nanos wall, Nanos ahead) {
  if (!picture_waiting(machine, wall)) return;
  const Nanos sinceLast = wall - lastPresent;
  if (sinceLast < frameInterval) return;
  // Behind the clock: fewer pictures, so the game catches up. Its arithmetic stays the same.
  if (-ahead > 2 * frameInterval && sinceLast < kBehindPresentInterval) return;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  present(machine);
}

void SdlBackend::Impl::hold(Machine& machine) {
  // The sound fades out, and the sound card is let go meanwhile: its thread would otherwise
  // wake a hundred times a second for silence.
  const bool sounding = audio.is_open();
  audio.silence();
  audio.drain(std::chrono::milliseconds(20), [] { return false; });
  audio.close();
  SDL_SetWindowTitle(window, kPausedTitle);
  if (self.onPause) self.onPause(true);
  while (standing() && !quit) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kPausedWaitMs)) {
      handle_event(event, &machine.keys());
      while (SDL_PollEvent(&event)) handle_event(event, &machine.keys());
    }
    portKeys.tick(window, kPausedTitle);
    if (windowDirty && !minimized && !hidden) present(machine);
  }
  SDL_SetWindowTitle(window, kTitle);
  if (sounding) audio.open();
  const Nanos wall = now();
  // No catching up: the game goes on from where it stood.
  pacer.start(machine.now(), wall);
  lastPump = wall;
  if (self.onPause) self.onPause(false);
  if (quit) machine.end_program();
  const Nanos toneEnd = lastTone.start + lastTone.length;
  if (machine.now() < toneEnd) play({machine.now(), lastTone.freqHz, toneEnd - machine.now()});
}

void SdlBackend::Impl::look(Machine& machine) {
  shown = &machine.screen();
  Nanos wall = now();
  keyTime = machine.now();
  if (wall - lastPump >= kPumpInterval) {
    lastPump = wall;
    if (pump(&machine.keys())) machine.end_program();
    if (standing()) {
      hold(machine);
      wall = now();
    }
  }
  typematic.tick(machine.keys(), machine.now());
  const std::optional<Nanos> pause = pacer.pause(machine.now(), wall);
  Nanos ahead = pacer.ahead(machine.now(), wall);
  present_if_due(machine, wall, ahead);
  if (!pause) {
    report(machine, wall, ahead, false);
    return;
  }
  // Ahead of the wall clock: sleep until they meet, looking at events between short sleeps.
  bool slept = false;
  while (ahead > 0) {
    Nanos chunk = std::min(ahead, kSleepChunk);
    // A new picture goes out as soon as its refresh comes round, not a chunk later.
    const Nanos untilRefresh = lastPresent + frameInterval - wall;
    if (picture_waiting(machine, wall) && untilRefresh > 0) chunk = std::min(chunk, untilRefresh);
    sleep(chunk);
    slept = true;
    wall = now();
    lastPump = wall;
    if (pump(&machine.keys())) machine.end_program();
    if (standing()) {
      hold(machine);
      wall = now();
    }
    ahead = pacer.ahead(machine.now(), wall);
    present_if_due(machine, wall, ahead);
  }
  pacer.resumed(wall);
  report(machine, wall, ahead, slept);
}

void SdlBackend::Impl::linger(Machine& machine) {
  if (quit || !window) return;
  shown = &machine.screen();
  // Keys pressed while the last picture was being drawn were meant for the game.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  present(machine);
  for (;;) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    handle_event(event, nullptr);
    portKeys.tick(window, kTitle);
    if (quit) return;
    if (event.type == SDL_KEYDOWN && !event.key.repeat && !is_fullscreen_toggle(event.key) &&
        port_key(event.key.keysym) == PortKey::None && !is_modifier(event.key.keysym.sym)) {
      return;
    }
    if (windowDirty) present(machine);
  }
}

SdlBackend::SdlBackend(SdlOptions options) : impl_(std::make_unique<Impl>(*this, options)) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::open() {
  return impl_->open();
}

void SdlBackend::linger(Machine& machine) {
  impl_->linger(machine);
}

void SdlBackend::set_window_icon(const RgbaImage& icon) {
  impl_->icon = icon;
  impl_->show_icon();
}

SdlOptions SdlBackend::current_options() const {
  SdlOptions now = impl_->options;
  now.mute = impl_->portKeys.muted();
  if (SDL_Window* window = impl_->window) {
    now.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (now.fullscreen) {
      width = impl_->windowedWidth;
      height = impl_->windowedHeight;
    }
    if (width > 0 && height > 0) {
      now.windowWidth = width;
      now.windowHeight = height;
    }
  }
  return now;
}

std::uint64_t SdlBackend::presents() const {
  return impl_->presents;
}

Nanos SdlBackend::frame_interval() const {
  return impl_->frameInterval;
}

const char* SdlBackend::title() const {
  return impl_->window ? SDL_GetWindowTitle(impl_->window) : "";
}

void SdlBackend::wait_point(Machine& machine, WaitKind /*kind*/) {
  // What the game finishes before this much more game time is shown whole.
  machine.look_at(machine.now() + kLongestUnseen);
  // The garage polls the keyboard fifty thousand times a second of game time; most of those
  // polls need not even read the clock.
  if (!impl_->pacer.due(machine.now())) return;
  impl_->look(machine);
}

void SdlBackend::time_passed(Machine& machine) {
  // A long stretch without a wait point: the pacing's sleeps and the pictures as it goes.
  machine.look_at(machine.now() + kProgressStep);
  impl_->look(machine);
}

void SdlBackend::tone_started(const Tone& tone) {
  impl_->lastTone = tone;
  impl_->play(tone);
}

void SdlBackend::program_ended(Machine& machine) {
  // The last picture stays in the window for as long as the window does.
  if (impl_->window && !impl_->quit) impl_->present(machine);
}

}  // namespace kiihdytys::platform

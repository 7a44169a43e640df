#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/cp437.h"
#include "platform/frame_convert.h"
#include "platform/keys.h"
#include "platform/letterbox.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"

namespace kiihdytys::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Game time may run this far ahead of the wall clock before a wait point sleeps, so that the
// garage's tight keyboard loop wakes the processor a few hundred times a second, not a million.
constexpr Nanos kSlack = 2 * kNanosPerMs;
// The longest single sleep: events are looked at between sleeps, so a closed window is seen
// at once even in a long wait.
constexpr Nanos kSleepChunk = 4 * kNanosPerMs;
// Events are looked at no more often than this while the game runs without sleeping.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// A game this far behind the wall clock was stopped (a stall of the desktop, a suspended
// process): it goes on from where it is instead of racing to catch up.
constexpr Nanos kStall = kNanosPerSecond;
// While behind by more than two frames, pictures are shown only this often, so the game
// catches up.
constexpr auto kBehindPresentInterval = std::chrono::milliseconds(100);

constexpr int kFallbackRefreshHz = 60;

void report_no_display(std::string reason) {
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  if (reason.empty()) reason = "tuntematon syy";
  std::fprintf(stderr, "kiihdytys: näyttöä ei saada auki: %s\n", reason.c_str());
}

// The game's key for a key press, or empty for a key the game does not know. Letters, digits
// and punctuation come as text input instead.
std::string_view game_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_ESCAPE:
      return kKeyEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_BACKSPACE:
      return kKeyBackspace;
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

Nanos to_nanos(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

}  // namespace

struct SdlBackend::Impl {
  explicit Impl(SdlBackend& owner) : self(owner) {}
  ~Impl();

  bool open();
  void create_texture();
  void wait_point(Machine& machine);
  void linger(Machine& machine);

  // Handles the waiting events, keys going to keys (if any); true once the window was closed
  // or the process told to stop.
  bool pump(KeyBuffer* keys);
  void handle_event(const SDL_Event& event, KeyBuffer* keys);
  void handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys);
  void handle_text(const char* utf8, KeyBuffer* keys);
  void toggle_fullscreen();
  void update_refresh_rate();

  Nanos ahead_of_wall(const Machine& machine, Clock::time_point wall) const {
    return machine.now() - virtualBase - to_nanos(wall - wallBase);
  }
  bool picture_waiting(const Screen& screen) const {
    return windowDirty || !uploaded || screen.version() != uploadedVersion;
  }
  void present_if_due(const Screen& screen, Clock::time_point wall, Nanos ahead);
  void present(const Screen& screen);
  void report(const Machine& machine, Clock::time_point wall, Nanos ahead, bool slept);

  SdlBackend& self;
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  PixelLut lut = make_pixel_lut(kArgb8888);
  SdlAudio audio;
  // A letter may arrive in two text events; its first bytes wait here for the rest.
  Utf8Pieces typed;

  // Game time virtualBase is wall time wallBase. The machine's clock starts at zero when the
  // window opens.
  Clock::time_point wallBase{};
  Nanos virtualBase = 0;
  Clock::time_point lastPump{};
  Clock::time_point opened{};
  int restarts = 0;
  std::uint64_t presents = 0;

  Clock::duration frameInterval = std::chrono::nanoseconds(kNanosPerSecond / kFallbackRefreshHz);
  Clock::time_point lastPresent{};
  bool uploaded = false;
  std::uint64_t uploadedVersion = 0;
  bool windowDirty = true;

  int windowedWidth = 0;
  int windowedHeight = 0;
  bool quit = false;
};

SdlBackend::Impl::~Impl() {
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
      const Size size = default_window_size(usable.w, usable.h);
      window =
          SDL_CreateWindow("kiihdytys", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                           size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
  create_texture();
  if (!texture) {
    report_no_display(SDL_GetError());
    return false;
  }
  update_refresh_rate();
  SDL_StartTextInput();
  audio.open();  // without a sound card the game is silent, nothing more

  // A black window until the game's first picture.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  wallBase = Clock::now();
  opened = wallBase;
  virtualBase = 0;
  return true;
}

void SdlBackend::Impl::create_texture() {
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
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
  frameInterval = std::chrono::nanoseconds(kNanosPerSecond / hz);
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

void SdlBackend::Impl::handle_key(const SDL_KeyboardEvent& key, KeyBuffer* keys) {
  if (is_fullscreen_toggle(key)) {
    if (!key.repeat) toggle_fullscreen();
    return;
  }
  const std::string_view code = game_key(key.keysym.sym);
  // Held keys repeat as on the PC; a full buffer drops what comes.
  if (keys && !code.empty()) keys->push(code);
}

void SdlBackend::Impl::handle_text(const char* utf8, KeyBuffer* keys) {
  if (!keys) return;
  for (const char ch : typed.take(utf8)) {
    const auto byte = static_cast<unsigned char>(ch);
    // The space bar arrives as a key press already.
    if (byte <= ' ' || byte == 127) continue;
    keys->push(std::string_view(&ch, 1));
  }
}

void SdlBackend::Impl::handle_event(const SDL_Event& event, KeyBuffer* keys) {
  switch (event.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_KEYDOWN:
      handle_key(event.key, keys);
      break;
    case SDL_TEXTINPUT:
      handle_text(event.text.text, keys);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_MOVED:
          update_refresh_rate();
          windowDirty = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          windowDirty = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      create_texture();
      break;
    case SDL_RENDER_TARGETS_RESET:
      windowDirty = true;
      break;
    default:
      break;
  }
}

bool SdlBackend::Impl::pump(KeyBuffer* keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event, keys);
  return quit;
}

void SdlBackend::Impl::present(const Screen& screen) {
  if (!texture) return;
  // Pictures are begun a whole refresh apart, however long each takes to reach the window.
  lastPresent = Clock::now();
  if (!uploaded || screen.version() != uploadedVersion) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    convert_frame(screen.pixels(), lut, pixels, pitch);
    SDL_UnlockTexture(texture);
    uploaded = true;
    uploadedVersion = screen.version();
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const Rect box = letterbox(width, height);
  const SDL_Rect dest{box.x, box.y, box.width, box.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dest);
  SDL_RenderPresent(renderer);
  windowDirty = false;
  ++presents;
  if (self.onPresent) {
    self.onPresent(
        {to_nanos(lastPresent - opened), to_nanos(Clock::now() - opened), uploadedVersion});
  }
}

void SdlBackend::Impl::report(const Machine& machine, Clock::time_point wall, Nanos ahead,
                              bool slept) {
  if (self.onWaitPoint) {
    self.onWaitPoint({machine.now(), to_nanos(wall - opened), ahead, slept, restarts});
  }
}

void SdlBackend::Impl::present_if_due(const Screen& screen, Clock::time_point wall, Nanos ahead) {
  if (!picture_waiting(screen)) return;
  const auto sinceLast = wall - lastPresent;
  if (sinceLast < frameInterval) return;
  // Behind the clock: fewer pictures, so the game catches up. Its arithmetic stays the same.
  if (-ahead > 2 * to_nanos(frameInterval) && sinceLast < kBehindPresentInterval) return;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  present(screen);
}

void SdlBackend::Impl::wait_point(Machine& machine) {
  Clock::time_point wall = Clock::now();
  if (wall - lastPump >= kPumpInterval) {
    lastPump = wall;
    if (pump(&machine.keys())) machine.end_program();
  }
  Nanos ahead = ahead_of_wall(machine, wall);
  if (ahead < -kStall) {
    wallBase = wall;
    virtualBase = machine.now();
    ahead = 0;
    ++restarts;
  }
  present_if_due(machine.screen(), wall, ahead);
  if (ahead <= kSlack) {
    report(machine, wall, ahead, false);
    return;
  }
  // Ahead of the wall clock: sleep until they meet, looking at events between short sleeps.
  while (ahead > 0) {
    Nanos chunk = std::min(ahead, kSleepChunk);
    // A new picture goes out as soon as its refresh comes round, not a chunk later.
    const Nanos untilRefresh = to_nanos(lastPresent + frameInterval - wall);
    if (picture_waiting(machine.screen()) && untilRefresh > 0) {
      chunk = std::min(chunk, untilRefresh);
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(chunk));
    wall = Clock::now();
    lastPump = wall;
    if (pump(&machine.keys())) machine.end_program();
    ahead = ahead_of_wall(machine, wall);
    present_if_due(machine.screen(), wall, ahead);
  }
  report(machine, wall, ahead, true);
}

void SdlBackend::Impl::linger(Machine& machine) {
  if (quit || !window) return;
  // Keys pressed while the last picture was being drawn were meant for the game.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  present(machine.screen());
  for (;;) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    handle_event(event, nullptr);
    if (quit) return;
    if (event.type == SDL_KEYDOWN && !is_fullscreen_toggle(event.key)) return;
    if (windowDirty) present(machine.screen());
  }
}

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>(*this)) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::open() {
  return impl_->open();
}

void SdlBackend::linger(Machine& machine) {
  impl_->linger(machine);
}

std::uint64_t SdlBackend::presents() const {
  return impl_->presents;
}

void SdlBackend::wait_point(Machine& machine, WaitKind /*kind*/) {
  // The garage polls the keyboard fifty thousand times a second of game time; most of those
  // polls need not even read the clock.
  if (machine.now() - checkedAt_ < kCheckInterval && ++unchecked_ < kMaxUnchecked) return;
  checkedAt_ = machine.now();
  unchecked_ = 0;
  impl_->wait_point(machine);
}

void SdlBackend::tone_started(const Tone& tone) {
  impl_->audio.play(tone);
}

void SdlBackend::program_ended(Machine& machine) {
  // The last picture stays in the window for as long as the window does.
  if (impl_->window && !impl_->quit) impl_->present(machine.screen());
}

}  // namespace kiihdytys::platform

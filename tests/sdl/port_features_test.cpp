// The port's own keys and the game pad, driven with SDL's events under its dummy video driver:
// F12's picture against the screen, Ctrl+M against SDL's disk audio recording, Pause against the
// game's clock, and SDL's virtual game pad against the keys it stands for. None of them may
// change what the game does.
//
// The pause is timed, since it is about real time: the wall clock goes on while the game's
// clock stands, and afterwards the game keeps its pace instead of racing to catch up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/replay/png_image.h"
#include "app/replay/state_json.h"
#include "app/window_words.h"
#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/png_encode.h"
#include "platform/sdl/port_keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/typematic.h"
#include "sdl/sdl_events.h"
#include "support/fixture.h"

namespace kiihdytys::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using career::ScreenId;

using namespace sdl_test;

// A folder of its own under the system's temporary folder, removed at the end.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// SDL's virtual game pad: set a control, and SDL reports it at its next look at the events.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  bool ok() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    wantButtons_[b] = down;
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, value);
    wantAxes_[a] = value;
    axesSet_[a] = true;
  }
  // SDL has seen every control as it was last set (and so sent its events).
  bool settled() const {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      if ((SDL_JoystickGetButton(joystick_, b) != 0) != wantButtons_[b]) return false;
    }
    // (Untouched axes are left out: SDL starts a virtual pad's triggers at one end.)
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
      if (axesSet_[a] && SDL_JoystickGetAxis(joystick_, a) != wantAxes_[a]) return false;
    }
    return !SDL_HasEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  bool wantButtons_[SDL_CONTROLLER_BUTTON_MAX] = {};
  Sint16 wantAxes_[SDL_CONTROLLER_AXIS_MAX] = {};
  bool axesSet_[SDL_CONTROLLER_AXIS_MAX] = {};
};

// The player: each batch goes in when the game looks at an empty keyboard buffer and SDL holds
// nothing of the last batch, keys or pad controls.
class Player : public Backend {
 public:
  explicit Player(SdlBackend& sdl) : sdl_(sdl) {}
  std::deque<std::function<void()>> batches;
  VirtualPad* pad = nullptr;

  void wait_point(Machine& m, WaitKind kind) override {
    if (kind == WaitKind::Poll && m.keys().empty() && !SDL_HasEvents(SDL_KEYDOWN, SDL_TEXTINPUT) &&
        (!pad || pad->settled())) {
      if (batches.empty()) {
        push_quit();
      } else {
        batches.front()();
        batches.pop_front();
      }
    }
    sdl_.wait_point(m, kind);
  }
  void tone_started(const Tone& tone) override { sdl_.tone_started(tone); }
  void program_ended(Machine& m) override { sdl_.program_ended(m); }

 private:
  SdlBackend& sdl_;
};

class PortFeatures : public sdl_test::DummyDrivers {
 protected:
  void SetUp() override {
    DummyDrivers::SetUp();
    // The dummy driver's window never has the keyboard's focus, and SDL passes a pad's events
    // only to a focused window unless told otherwise.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }
};

// A Fiat in the garage, the marker on its first entry.
void with_a_car(career::GameState& g) {
  testing::fit_fiat(g);
  g.money = 9000;
  g.markerY = 45;
}

// Keeps the backend looking at its events for a while, with a game that takes no key.
void look_at_events(SdlBackend& sdl, Machine& machine, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    for (int i = 0; i < 70; ++i) sdl.wait_point(machine, WaitKind::Poll);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(PortFeatures, F12WritesTheScreenAsItIsAndTheGameNeverSeesIt) {
  TempDir pictures("kiihdytys_f12");
  ::setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
  Framebuffer atF12{};
  std::string stateBefore, stateAfter;
  {
    // With the window's words, so that the first F12's notice is over the picture when the
    // second comes: its picture is the game's screen all the same.
    SdlBackend sdl({}, app::window_words(app::Messages(app::Language::english)));
    ASSERT_TRUE(sdl.open()) << SDL_GetError();
    Player player(sdl);
    Machine machine(player);
    career::Session s(machine);
    with_a_car(s.state);
    player.batches.push_back([&] {
      atF12 = machine.screen().pixels();
      stateBefore = replay::state_json(s);
      // Twice within a second: the second picture must not replace the first.
      push_key(SDLK_F12);
      push_key(SDLK_F12);
    });
    player.batches.push_back([&] { stateAfter = replay::state_json(s); });
    s.screen = ScreenId::garage_screen;
    flow::run_flow(s);
  }
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(stateAfter, stateBefore) << "the game saw F12";

  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(pictures.path)) written.push_back(entry.path());
  ASSERT_EQ(written.size(), 2u);
  const std::vector<std::uint8_t> want = screenshot_indices(atF12.data());
  for (const fs::path& path : written) {
    const std::string name = path.filename().string();
    EXPECT_TRUE(name.starts_with("kiihdytys-") && name.ends_with(".png") && name.size() >= 29)
        << name;
    replay::RgbImage got;
    std::string error;
    ASSERT_TRUE(replay::read_png(path, got, &error)) << name << ": " << error;
    ASSERT_EQ(got.width, 1280);
    ASSERT_EQ(got.height, 960);
    int differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const Rgb w = kPalette[want[i]];
      const Rgb g = got.pixels[i];
      if (w.r != g.r || w.g != g.g || w.b != g.b) ++differing;
    }
    EXPECT_EQ(differing, 0) << name;
    // Pinned: a screen pixel (x, y) is picture pixels 2x, 2x + 1 across and rows 4.8y
    // (rounded to the row centres) down; the garage's car at x 550..580, y 30..50.
    const auto at = [&](int px, int py) {
      const Rgb c = got.pixels[static_cast<std::size_t>(py) * 1280 + static_cast<std::size_t>(px)];
      for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i].r == c.r && kPalette[i].g == c.g && kPalette[i].b == c.b) {
          return static_cast<int>(i);
        }
      }
      return -1;
    };
    for (const auto& [x, y] : {std::pair{560, 40}, std::pair{550, 30}, std::pair{580, 50}}) {
      const int pinned = atF12[static_cast<std::size_t>(y * 640 + x)];
      EXPECT_EQ(at(2 * x, y * 24 / 5 + 2), pinned) << name << " at " << x << "," << y;
      EXPECT_EQ(at(2 * x + 1, (y * 24 + 23) / 5), pinned) << name << " at " << x << "," << y;
    }
  }
}

// Ctrl+M's notice in the player's words, over the picture for two seconds and not a moment
// longer; the title says the same and comes back with it.
TEST(PortKeyNotices, LastTwoSecondsInThePlayersWords) {
  for (const auto& [language, off, on] :
       {std::tuple{app::Language::english, "sound off", "sound on"},
        std::tuple{app::Language::finnish, "\x84\x84net pois", "\x84\x84net p\x84\x84ll\x84"}}) {
    const SdlWords words = app::window_words(app::Messages(language));
    PortKeys keys(false, words);
    SDL_KeyboardEvent ctrlM{};
    ctrlM.type = SDL_KEYDOWN;
    ctrlM.keysym.sym = SDLK_m;
    ctrlM.keysym.mod = KMOD_LCTRL;
    // The notice's time starts inside take(), between these two.
    const auto before = PortKeys::Clock::now();
    ASSERT_TRUE(keys.take(ctrlM, nullptr, nullptr));
    const auto after = PortKeys::Clock::now();
    EXPECT_TRUE(keys.muted());
    EXPECT_EQ(keys.notice(), off) << "code page 437, as the font draws it";
    keys.tick(nullptr, "kiihdytys", before + std::chrono::milliseconds(1990));
    EXPECT_EQ(keys.notice(), off);
    keys.tick(nullptr, "kiihdytys", after + std::chrono::milliseconds(2001));
    EXPECT_EQ(keys.notice(), "");
    ASSERT_TRUE(keys.take(ctrlM, nullptr, nullptr));
    EXPECT_EQ(keys.notice(), on);
  }
  // Without words, as in tests that need none, there is no notice.
  const SdlWords none;
  PortKeys quiet(false, none);
  SDL_KeyboardEvent ctrlM{};
  ctrlM.keysym.sym = SDLK_m;
  ctrlM.keysym.mod = KMOD_LCTRL;
  ASSERT_TRUE(quiet.take(ctrlM, nullptr, nullptr));
  EXPECT_EQ(quiet.notice(), "");
}

// The disk driver writes what the sound card would play, in real time: 48 kHz, 16-bit mono.
std::vector<std::int16_t> read_recording(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

int loudest(const std::vector<std::int16_t>& samples, double from, double to) {
  int level = 0;
  const auto first = static_cast<std::size_t>(from * 48000);
  const auto last = std::min(samples.size(), static_cast<std::size_t>(to * 48000));
  for (std::size_t i = first; i < last; ++i) level = std::max(level, std::abs(int{samples[i]}));
  return level;
}

// Started with sound and started muted (the mute option): Ctrl+M turns it over twice.
TEST_F(PortFeatures, CtrlMSilencesTheSoundCardAndBringsItBackInStep) {
  for (const bool mutedAtStart : {false, true}) {
    TempDir folder("kiihdytys_mute");
    const fs::path recording = folder.path / "sound.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    bool mutedBetween = mutedAtStart, mutedAtEnd = !mutedAtStart;
    Nanos gameTime = 0;
    {
      SdlOptions options;
      options.mute = mutedAtStart;
      SdlBackend sdl(options);
      ASSERT_TRUE(sdl.open()) << SDL_GetError();
      Machine machine(sdl);
      // Three stretches of ten ticks' tones (0.55 s each), Ctrl+M between them.
      for (int stretch = 0; stretch < 3; ++stretch) {
        if (stretch > 0) push_key(SDLK_m, KMOD_LCTRL);
        for (int i = 0; i < 10; ++i) machine.play_tone(440 + 40 * stretch, 1);
        if (stretch == 1) mutedBetween = sdl.current_options().mute;
      }
      machine.play_tone(0, 0);
      EXPECT_TRUE(machine.keys().empty()) << "Ctrl+M reached the game";
      gameTime = machine.now();
      mutedAtEnd = sdl.current_options().mute;
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(mutedBetween, !mutedAtStart);
    EXPECT_EQ(mutedAtEnd, mutedAtStart);
    const std::vector<std::int16_t> samples = read_recording(recording);
    const double stretch = static_cast<double>(gameTime) / 1e9 / 3;
    ASSERT_GE(samples.size(), static_cast<std::size_t>(3 * stretch * 48000 * 0.9));
    // The middle of each stretch, well away from the moments of Ctrl+M.
    const double margin = 0.12;
    for (int i = 0; i < 3; ++i) {
      const bool muted = (i == 1) != mutedAtStart;
      const int level = loudest(samples, i * stretch + margin, (i + 1) * stretch - margin);
      if (muted) {
        EXPECT_EQ(level, 0) << "stretch " << i << ", started muted: " << mutedAtStart;
      } else {
        EXPECT_GT(level, 1000) << "stretch " << i << ", started muted: " << mutedAtStart;
      }
    }
  }
}

// The window as the options ask, and the options as the window is at the end (sizes within the
// dummy display's 1024x768). Columns one pixel wide by turns at 960x720: nearest pixels give
// only their two colours, the sharp scaling blends at every edge.
TEST_F(PortFeatures, TheOptionsShapeTheWindowAndComeBackAsItIs) {
  struct Case {
    const char* what;
    SdlOptions options;
    bool blends;
  };
  using Scale = SdlOptions::Scale;
  const Case cases[] = {
      {"sharp", {false, 960, 720, Scale::Sharp, false}, true},
      {"nearest", {false, 960, 720, Scale::Nearest, false}, false},
      // One window pixel a column exactly: nothing to blend across, and down the columns
      // are all alike.
      {"sharp at the screen's width", {false, 640, 480, Scale::Sharp, false}, false},
      {"full screen, muted", {true, 900, 700, Scale::Nearest, true}, false},
  };
  for (const Case& c : cases) {
    SdlBackend sdl(c.options);
    ASSERT_TRUE(sdl.open()) << SDL_GetError();
    Machine machine(sdl);
    Screen& screen = machine.screen();
    screen.set_color(15);
    for (int x = 0; x < kScreenWidth; x += 2) screen.line(x, 0, x, kScreenHeight - 1);
    sdl.program_ended(machine);  // shows the last picture

    // The backend's window: the one window there is.
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; !window && id < 100000; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr) << c.what;
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    int width = 0, height = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0) << c.what;
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4),
        0)
        << c.what << ": " << SDL_GetError();
    int blended = 0;
    for (const Uint32 p : pixels) blended += (p & 0xFFFFFF) != 0 && (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(blended > 0, c.blends)
        << c.what << ": " << blended << " blended pixels in " << width << "x" << height;

    const SdlOptions now = sdl.current_options();
    EXPECT_EQ(now.fullscreen, c.options.fullscreen) << c.what;
    EXPECT_EQ(now.windowWidth, c.options.windowWidth) << c.what;
    EXPECT_EQ(now.windowHeight, c.options.windowHeight) << c.what;
    EXPECT_EQ(now.scale, c.options.scale) << c.what;
    EXPECT_EQ(now.mute, c.options.mute) << c.what;
  }
}

// A window asked for larger than the display opens within its usable area and is remembered so.
TEST_F(PortFeatures, AHugeWindowFitsTheDisplayAndIsRememberedSo) {
  SdlOptions huge;
  huge.windowWidth = 16384;
  huge.windowHeight = 16384;
  SdlBackend sdl(huge);
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; !window && id < 100000; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_LE(width, usable.w);
  EXPECT_LE(height, usable.h);
  const SdlOptions now = sdl.current_options();
  EXPECT_EQ(now.windowWidth, std::min(16384, usable.w));
  EXPECT_EQ(now.windowHeight, std::min(16384, usable.h));
}

TEST_F(PortFeatures, PauseHoldsTheGameUntilAKeyThatTheGameDoesNotGet) {
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Machine machine(sdl);
  std::vector<SdlBackend::PaceSample> samples;
  sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) { samples.push_back(p); };
  // Each tone waits for the one before it to end: a tick of game time a call.
  for (int i = 0; i < 3; ++i) machine.play_tone(440, 1);
  const Nanos third = machine.now();
  machine.play_tone(440, 1);
  const Nanos tick = machine.now() - third;

  push_key(SDLK_PAUSE);
  constexpr auto kPaused = std::chrono::milliseconds(600);
  std::thread player([&] {
    std::this_thread::sleep_for(kPaused);
    push_key(SDLK_x);  // the key that ends the pause, and the letter it types
    push_text("x");
  });
  const auto before = Clock::now();
  const Nanos gameBefore = machine.now();
  // The Pause is taken at the backend's next look at the window: in the tone, or, where a busy
  // machine has left the game behind the clock (it then does not sleep), in the looks after it.
  machine.play_tone(440, 1);
  look_at_events(sdl, machine, 20);
  const auto pausedFor = Clock::now() - before;
  player.join();
  EXPECT_GE(pausedFor, kPaused - std::chrono::milliseconds(20));
  EXPECT_EQ(machine.now() - gameBefore, tick) << "the game's clock went on in the pause";
  look_at_events(sdl, machine, 20);
  EXPECT_TRUE(machine.keys().empty()) << "the key that ended the pause reached the game";

  // Afterwards the game goes at its own pace, as before the pause: ten ticks take as long.
  const auto start = Clock::now();
  const Nanos gameStart = machine.now();
  for (int i = 0; i < 10; ++i) machine.play_tone(440, 1);
  machine.play_tone(0, 0);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double game = static_cast<double>(machine.now() - gameStart) / 1e9;
  EXPECT_NEAR(wall, game, 0.1) << "the game raced to catch up the pause";
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.back().restarts, 0) << "the pause counted as a stall";
}

// What each control of the pad puts in the key buffer, pressed and let go.
TEST_F(PortFeatures, EachControlOfAPadPluggedInWhilePlayingIsItsKey) {
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Machine machine(sdl);
  look_at_events(sdl, machine, 10);
  VirtualPad pad;  // plugged in after the window opened
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  look_at_events(sdl, machine, 10);

  struct Case {
    const char* what;
    std::function<void(VirtualPad&)> press, release;
    std::vector<std::string_view> keys;
  };
  const auto button = [](SDL_GameControllerButton b, std::vector<std::string_view> keys,
                         const char* what) {
    return Case{what, [b](VirtualPad& p) { p.button(b, true); },
                [b](VirtualPad& p) { p.button(b, false); }, keys};
  };
  const auto stick = [](SDL_GameControllerAxis a, std::vector<Sint16> path,
                        std::vector<std::string_view> keys, const char* what) {
    return Case{what,
                [a, path](VirtualPad& p) {
                  for (Sint16 v : path) p.axis(a, v);
                },
                [a](VirtualPad& p) { p.axis(a, 0); }, keys};
  };
  const Case cases[] = {
      button(SDL_CONTROLLER_BUTTON_A, {kKeySpace}, "A"),
      button(SDL_CONTROLLER_BUTTON_START, {kKeySpace}, "Start"),
      button(SDL_CONTROLLER_BUTTON_B, {kKeyEsc}, "B"),
      button(SDL_CONTROLLER_BUTTON_X, {kKeyF1}, "X, the horn"),
      button(SDL_CONTROLLER_BUTTON_Y, {}, "Y, nothing"),
      button(SDL_CONTROLLER_BUTTON_DPAD_UP, {kKeyUp}, "d-pad up"),
      button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kKeyDown}, "d-pad down"),
      button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {kKeyLeft}, "d-pad left"),
      button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {kKeyRight}, "d-pad right"),
      stick(SDL_CONTROLLER_AXIS_LEFTX, {-32768}, {kKeyLeft}, "stick left"),
      stick(SDL_CONTROLLER_AXIS_LEFTX, {32767}, {kKeyRight}, "stick right"),
      stick(SDL_CONTROLLER_AXIS_LEFTY, {-32768}, {kKeyUp}, "stick up"),
      stick(SDL_CONTROLLER_AXIS_LEFTY, {32767}, {kKeyDown}, "stick down"),
      stick(SDL_CONTROLLER_AXIS_LEFTY, {9000}, {}, "stick inside the dead zone"),
      stick(SDL_CONTROLLER_AXIS_RIGHTY, {32767}, {}, "the right stick"),
  };
  for (const Case& c : cases) {
    c.press(pad);
    look_at_events(sdl, machine, 15);
    c.release(pad);
    look_at_events(sdl, machine, 15);
    std::vector<std::string> got;
    while (!machine.keys().empty()) got.push_back(machine.keys().pop());
    std::vector<std::string> want(c.keys.begin(), c.keys.end());
    EXPECT_EQ(got, want) << c.what;
  }

  // The stick between the two edges of its dead zone stays as it was: no second press until
  // it has been let back in.
  std::vector<Sint16> travel = {20000, 12000, 20000, 12000, 5000, 20000, 0};
  int presses = 0;
  for (Sint16 v : travel) {
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, v);
    look_at_events(sdl, machine, 15);
    while (!machine.keys().empty()) {
      EXPECT_EQ(machine.keys().pop(), Text(kKeyRight));
      ++presses;
    }
  }
  EXPECT_EQ(presses, 2) << "pushed, wavering at the edge, let in, pushed again";
}

// A pad's control held repeats as a held key does, and stops when it is let go: the stick
// held down 2 s in the game's time, its keys taken as they come.
TEST_F(PortFeatures, AHeldPadControlRepeatsAsAKeyAndStopsWhenLetGo) {
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Machine machine(sdl);
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  look_at_events(sdl, machine, 10);
  const auto run_for = [&](Nanos length, std::vector<Nanos>& at) {
    const Nanos until = machine.now() + length;
    while (machine.now() < until) {
      machine.busy_wait(100);
      while (!machine.keys().empty()) {
        EXPECT_EQ(machine.keys().pop(), Text(kKeyDown));
        at.push_back(machine.now());
      }
    }
  };
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  const Nanos held = machine.now();
  std::vector<Nanos> whileHeld, afterwards;
  run_for(2 * kNanosPerSecond, whileHeld);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  look_at_events(sdl, machine, 15);
  run_for(kNanosPerSecond, afterwards);

  ASSERT_FALSE(whileHeld.empty());
  const int repeats =
      static_cast<int>((2 * kNanosPerSecond - Typematic::kDelay) / Typematic::kInterval);
  EXPECT_GE(static_cast<int>(whileHeld.size()), repeats) << "the press and its repeats";
  EXPECT_LE(static_cast<int>(whileHeld.size()), repeats + 2);
  int early = 0;
  for (Nanos t : whileHeld) early += t - held < Typematic::kDelay ? 1 : 0;
  EXPECT_EQ(early, 1) << "one press, then nothing until the typematic delay";
  EXPECT_LE(afterwards.size(), 1u) << "the stick let go stops the repeats";
}

// A pad's buttons and stick play the game as the keys they stand for: the same record and
// picture at the end.
TEST_F(PortFeatures, APadPlaysAsTheKeysItStandsFor) {
  struct Step {
    SDL_Keycode key;
    std::function<void(VirtualPad&)> press, release;
  };
  const auto button = [](SDL_Keycode key, SDL_GameControllerButton b) {
    return Step{key, [b](VirtualPad& p) { p.button(b, true); },
                [b](VirtualPad& p) { p.button(b, false); }};
  };
  const auto stick = [](SDL_Keycode key, SDL_GameControllerAxis a, Sint16 v) {
    return Step{key, [a, v](VirtualPad& p) { p.axis(a, v); }, [a](VirtualPad& p) { p.axis(a, 0); }};
  };
  // Down the garage's menu to the technology department and into its catalogues and back.
  const std::vector<Step> steps = {
      button(SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
      stick(SDLK_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 32767),
      stick(SDLK_UP, SDL_CONTROLLER_AXIS_LEFTY, -32768),
      button(SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
      button(SDLK_SPACE, SDL_CONTROLLER_BUTTON_A),
      stick(SDLK_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 32767),
      button(SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
      button(SDLK_F1, SDL_CONTROLLER_BUTTON_X),
      button(SDLK_SPACE, SDL_CONTROLLER_BUTTON_START),
      button(SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B),
      button(SDLK_SPACE, SDL_CONTROLLER_BUTTON_A),
  };
  struct Result {
    std::string state;
    Framebuffer screen{};
  };
  const auto play = [&](bool withPad) {
    Result result;
    SdlBackend sdl;
    EXPECT_TRUE(sdl.open()) << SDL_GetError();
    VirtualPad pad;
    EXPECT_TRUE(pad.ok()) << SDL_GetError();
    Player player(sdl);
    player.pad = &pad;
    Machine machine(player);
    career::Session s(machine);
    with_a_car(s.state);
    for (const Step& step : steps) {
      if (withPad) {
        player.batches.push_back([&pad, step] { step.press(pad); });
        player.batches.push_back([&pad, step] { step.release(pad); });
      } else {
        // The key at the same moment as the pad's press, and the same number of looks.
        player.batches.push_back([step] { push_key(step.key); });
        player.batches.push_back([] {});
      }
    }
    player.batches.push_back([&] {
      // All but the game's clock, which depends on when the window happened to look at its
      // events, for keys as for the pad.
      std::string state = replay::state_json(s);
      const std::size_t time = state.find("\"time_ms\"");
      if (time != std::string::npos) state.erase(time, state.find('\n', time) - time);
      result.state = state;
      result.screen = machine.screen().pixels();
    });
    s.screen = ScreenId::garage_screen;
    flow::run_flow(s);
    return result;
  };
  const Result keys = play(false);
  const Result pad = play(true);
  // The keys took the garage's marker three entries down, into the appearance shop.
  ASSERT_NE(keys.state.find("\"screen\": \"appearance_shop\""), std::string::npos) << keys.state;
  EXPECT_EQ(pad.state, keys.state);
  EXPECT_TRUE(pad.screen == keys.screen) << "the pad's play ends on another picture";
}

}  // namespace
}  // namespace kiihdytys::platform

// The desktop backend as the player meets it, driven with SDL's own events under its dummy video
// driver (named explicitly, the backend accepts it): typed text in pieces, pastes, held keys,
// keys pressed while the game is busy, the window closed on every kind of screen, a machine
// without a sound device, the game standing while nobody looks, and a long stretch of drawing
// shown as it goes.
//
// Only the window's closing and the pacing without sound are timed, since they are about real
// time: the game must end within a second of the close, and play at the pace of its own clock.
// The pause and the pictures of a long stretch run on a wall clock of the test's own, which only
// the backend's sleeps move.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_words.h"
#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/typematic.h"
#include "sdl/sdl_events.h"
#include "support/fixture.h"

namespace kiihdytys::platform {
namespace {

using Clock = std::chrono::steady_clock;
using career::ScreenId;

using namespace sdl_test;

bool keys_queued() {
  return SDL_HasEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

// The player at the keyboard: each batch of events goes to SDL's queue at once when the game
// looks at an empty keyboard buffer and SDL holds no key of the last batch, so that a batch is
// what arrives between two looks. `act` sees every wait point first.
class Player : public Backend {
 public:
  explicit Player(SdlBackend& sdl) : sdl_(sdl) {}

  std::deque<std::function<void()>> batches;
  std::function<void(Machine&, WaitKind)> act;

  void wait_point(Machine& m, WaitKind kind) override {
    if (act) act(m, kind);
    if (kind == WaitKind::Poll && m.keys().empty() && !keys_queued() && !batches.empty()) {
      batches.front()();
      batches.pop_front();
    }
    sdl_.wait_point(m, kind);
  }
  void time_passed(Machine& m) override { sdl_.time_passed(m); }
  void tone_started(const Tone& tone) override { sdl_.tone_started(tone); }
  void program_ended(Machine& m) override { sdl_.program_ended(m); }

 private:
  SdlBackend& sdl_;
};

using SdlBackendTest = DummyDrivers;

// A career with a Fiat on the races' entry of the garage.
void with_a_car(career::GameState& g) {
  testing::fit_fiat(g);
  g.money = 9000;
  g.markerY = 135;
}

// Plays the flow from `from` until the program ends: Esc, or a close pushed by the test.
ScreenId play(career::Session& s, ScreenId from) {
  s.screen = from;
  return flow::run_flow(s);
}

TEST_F(SdlBackendTest, TheNameLineTakesWhatIsTypedPastedAndSplit) {
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += static_cast<char>('a' + i % 26);
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> batches;  // text events, batch by batch
    Text name;
  };
  const Case cases[] = {
      {"nothing typed", {}, "Pelaaja1"},
      {"a letter split between two events", {{"M", "\xC3", "\xA4", "ki"}}, "M\x84ki"},
      {"letters the code page lacks and control characters",
       {{"\xE2\x82\xAC", "J\xC3\xB6", "\xC5\x99", "\t\x01\x7f", "r\xC3\xB6", "\xF0\x9F\x98\x80"}},
       "J\x94r\x94"},
      {"the row's full width, ten letters at a time",
       {{"Aaaaaaaaaa"},
        {"Bbbbbbbbbb"},
        {"Cccccccccc"},
        {"Dddddddddd"},
        {"Eeeeeeeeee"},
        {"Ffffffffff"},
        {"Gggggggggg"}},
       "AaaaaaaaaaBbbbbbbbbbCcccccccccDdddddddddEeeeeeeeeeFfffffffff"},
      {"1000 letters pasted at once: the buffer keeps fifteen", {}, thousand.substr(0, 15)},
  };
  for (const Case& c : cases) {
    SdlBackend sdl;
    ASSERT_TRUE(sdl.open()) << SDL_GetError();
    Player player(sdl);
    Machine machine(player);
    career::Session s(machine);
    std::vector<std::vector<std::string>> batches = c.batches;
    if (c.name == thousand.substr(0, 15)) {
      std::vector<std::string> paste;
      for (size_t at = 0; at < thousand.size(); at += 31) paste.push_back(thousand.substr(at, 31));
      batches.push_back(paste);
    }
    for (const auto& batch : batches) {
      player.batches.push_back([batch] {
        for (const std::string& text : batch) push_text(text);
      });
    }
    std::string titleRow;
    player.batches.push_back([&] {
      titleRow = testing::row_text(machine.screen(), 10);
      push_key(SDLK_RETURN);
    });
    std::string garageRow;
    player.batches.push_back([&] {
      garageRow = testing::row_text(machine.screen(), 1);
      push_key(SDLK_ESCAPE);
    });
    EXPECT_EQ(play(s, ScreenId::start_up), ScreenId::garage_screen) << c.what;
    EXPECT_EQ(s.state.playerName, c.name) << c.what;
    std::string title = "         Pelaaja1:? " + (c.name == "Pelaaja1" ? "" : c.name);
    while (title.back() == ' ') title.pop_back();
    EXPECT_EQ(titleRow, title) << c.what;
    ASSERT_GE(garageRow.size(), 39u) << c.what;
    EXPECT_EQ(garageRow.substr(39), c.name.substr(0, 41)) << c.what;
  }
}

// Every key a PC's keyboard sends, as the game's buffer gets it: one character, or character 0
// and the scan code. The keys the window keeps for itself stay out.
TEST_F(SdlBackendTest, EachKeyReachesTheBufferAsAPcSendsIt) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    Uint16 mod;
    const char* text;  // the text event the window system sends after the press, if any
    std::string_view game;
  };
  const Case cases[] = {
      {"Space", SDLK_SPACE, KMOD_NONE, " ", kKeySpace},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, nullptr, kKeyEsc},
      {"Enter", SDLK_RETURN, KMOD_NONE, nullptr, kKeyEnter},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, nullptr, kKeyEnter},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, nullptr, kKeyBackspace},
      {"Tab", SDLK_TAB, KMOD_NONE, nullptr, kKeyTab},
      {"Up", SDLK_UP, KMOD_NONE, nullptr, kKeyUp},
      {"Down", SDLK_DOWN, KMOD_NONE, nullptr, kKeyDown},
      {"Left", SDLK_LEFT, KMOD_NONE, nullptr, kKeyLeft},
      {"Right", SDLK_RIGHT, KMOD_NONE, nullptr, kKeyRight},
      {"F1", SDLK_F1, KMOD_NONE, nullptr, kKeyF1},
      {"F2", SDLK_F2, KMOD_NONE, nullptr, std::string_view("\0\x3c", 2)},
      {"F3", SDLK_F3, KMOD_NONE, nullptr, std::string_view("\0\x3d", 2)},
      {"F4", SDLK_F4, KMOD_NONE, nullptr, std::string_view("\0\x3e", 2)},
      {"F5", SDLK_F5, KMOD_NONE, nullptr, std::string_view("\0\x3f", 2)},
      {"F6", SDLK_F6, KMOD_NONE, nullptr, std::string_view("\0\x40", 2)},
      {"F7", SDLK_F7, KMOD_NONE, nullptr, std::string_view("\0\x41", 2)},
      {"F8", SDLK_F8, KMOD_NONE, nullptr, std::string_view("\0\x42", 2)},
      {"F9", SDLK_F9, KMOD_NONE, nullptr, std::string_view("\0\x43", 2)},
      {"F10", SDLK_F10, KMOD_NONE, nullptr, std::string_view("\0\x44", 2)},
      {"Home", SDLK_HOME, KMOD_NONE, nullptr, std::string_view("\0\x47", 2)},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, nullptr, std::string_view("\0\x49", 2)},
      {"End", SDLK_END, KMOD_NONE, nullptr, std::string_view("\0\x4f", 2)},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, nullptr, std::string_view("\0\x51", 2)},
      {"Ins", SDLK_INSERT, KMOD_NONE, nullptr, std::string_view("\0\x52", 2)},
      {"Del", SDLK_DELETE, KMOD_NONE, nullptr, std::string_view("\0\x53", 2)},
      {"a letter", SDLK_a, KMOD_NONE, "a", "a"},
      {"a letter with Shift", SDLK_a, KMOD_LSHIFT, "A", "A"},
      // Without Num Lock the keypad doubles the cursor keys; with it, its digits are text.
      {"keypad 8", SDLK_KP_8, KMOD_NONE, nullptr, kKeyUp},
      {"keypad 2", SDLK_KP_2, KMOD_NONE, nullptr, kKeyDown},
      {"keypad 4", SDLK_KP_4, KMOD_NONE, nullptr, kKeyLeft},
      {"keypad 6", SDLK_KP_6, KMOD_NONE, nullptr, kKeyRight},
      {"keypad 7", SDLK_KP_7, KMOD_NONE, nullptr, kKeyHome},
      {"keypad 9", SDLK_KP_9, KMOD_NONE, nullptr, kKeyPgUp},
      {"keypad 1", SDLK_KP_1, KMOD_NONE, nullptr, kKeyEnd},
      {"keypad 3", SDLK_KP_3, KMOD_NONE, nullptr, kKeyPgDn},
      {"keypad 0", SDLK_KP_0, KMOD_NONE, nullptr, kKeyIns},
      {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, nullptr, kKeyDel},
      {"keypad 5", SDLK_KP_5, KMOD_NONE, nullptr, ""},
      {"keypad 8, Num Lock", SDLK_KP_8, KMOD_NUM, "8", "8"},
      {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, "+", "+"},
      // The window's own.
      {"F11", SDLK_F11, KMOD_NONE, nullptr, ""},
      {"F12", SDLK_F12, KMOD_NONE, nullptr, ""},
      {"Pause", SDLK_PAUSE, KMOD_NONE, nullptr, ""},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, nullptr, ""},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, nullptr, ""},
      {"Ctrl+M", SDLK_m, KMOD_LCTRL, nullptr, ""},
      {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, ""},
  };
  // F12's picture goes to a folder of the test's own.
  const std::filesystem::path pictures =
      std::filesystem::temp_directory_path() / ("kiihdytys-keys-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pictures);
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Machine machine(sdl);
  for (const Case& c : cases) {
    push_key_event(c.key, true, c.mod);
    if (c.text) push_text(c.text);
    push_key_event(c.key, false, c.mod);
    // Pause holds the game until the next key, which the game does not get either.
    if (c.key == SDLK_PAUSE) {
      push_key_event(SDLK_x, true);
      push_text("x");
      push_key_event(SDLK_x, false);
    }
    // Long enough for the window's events to be looked at, also after a rest of the idle
    // game (which first polls its way back to the wall clock), far too short for a repeat.
    Text got;
    const Nanos until = machine.now() + 250 * kNanosPerMs;
    while (machine.now() < until) got += machine.poll_key();
    EXPECT_EQ(got, c.game) << c.what;
  }
  ::unsetenv("XDG_PICTURES_DIR");
  std::filesystem::remove_all(pictures);
}

// The desktop's own repeats are left out; the keyboard repeats a held key as a PC's does, and
// stops at the release.
TEST_F(SdlBackendTest, AHeldArrowRepeatsAsOnAPcAndStopsWhenLetGo) {
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Player player(sdl);
  Machine machine(player);
  career::Session s(machine);
  with_a_car(s.state);
  s.state.cursorRow = 2;
  s.state.cursorColumn = 2;
  // Down held for 1.2 s, with the desktop's repeats at 25 a second in its first 400 ms.
  constexpr Nanos kHeld = 1200 * kNanosPerMs;
  Nanos down = -1;
  bool released = false;
  std::vector<Nanos> steps;
  int row = s.state.cursorRow;
  player.act = [&](Machine& m, WaitKind kind) {
    if (down < 0 && kind == WaitKind::Poll && m.keys().empty()) {
      down = m.now();
      push_key_event(SDLK_DOWN, true);
      for (int i = 0; i < 10; ++i) push_key_event(SDLK_DOWN, true, KMOD_NONE, true);
    }
    if (down < 0) return;
    if (!released && m.now() - down >= kHeld) {
      released = true;
      push_key_event(SDLK_DOWN, false);
    }
    if (s.state.cursorRow != row) {
      row = s.state.cursorRow;
      steps.push_back(m.now() - down);
    }
    if (m.now() - down > kHeld + kNanosPerSecond) push_quit();
  };
  EXPECT_EQ(play(s, ScreenId::dealership_screen), ScreenId::dealership_screen);
  ASSERT_FALSE(steps.empty());
  // The press, then repeats from 500 ms on, 10.9 a second: eight of them before the release.
  const int repeats = static_cast<int>((kHeld - Typematic::kDelay) / Typematic::kInterval) + 1;
  EXPECT_GE(static_cast<int>(steps.size()), repeats);
  EXPECT_LE(static_cast<int>(steps.size()), repeats + 2);
  int early = 0;
  int late = 0;
  for (Nanos at : steps) {
    early += at < Typematic::kDelay ? 1 : 0;
    late += at > kHeld + 10 * kNanosPerMs ? 1 : 0;
  }
  EXPECT_EQ(early, 1) << "the desktop's repeats were left out";
  EXPECT_LE(late, 1) << "the cursor stopped at the release";
}

TEST_F(SdlBackendTest, KeysPressedDuringTheDriveOutWaitForTheLadder) {
  SdlBackend sdl;
  ASSERT_TRUE(sdl.open()) << SDL_GetError();
  Player player(sdl);
  Machine machine(player);
  career::Session s(machine);
  with_a_car(s.state);
  player.batches.push_back([] { push_key(SDLK_SPACE); });
  // Three Downs during the drive-out, taken by the ladder once it opens.
  bool pressed = false;
  std::size_t waitingAtLadder = 0;
  player.act = [&](Machine& m, WaitKind) {
    if (s.screen == ScreenId::drive_out && s.state.carY > 60 && !pressed) {
      pressed = true;
      for (int i = 0; i < 3; ++i) push_key(SDLK_DOWN);
    }
    if (s.screen == ScreenId::ladder_screen && waitingAtLadder == 0) {
      waitingAtLadder = m.keys().size();
      if (waitingAtLadder == 0) waitingAtLadder = 99;
    }
    if (s.screen == ScreenId::ladder_screen && m.keys().empty() && !keys_queued() &&
        player.batches.empty()) {
      push_quit();
    }
  };
  EXPECT_EQ(play(s, ScreenId::garage_screen), ScreenId::ladder_screen);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(waitingAtLadder, 3u) << "the keys waited in the buffer through the drive-out";
  EXPECT_EQ(s.entry.ladderRow, 11);
}

// Where the window is closed: the screen set up, what the player does there (at idle looks at
// the keyboard), and the moment of the close.
struct CloseCase {
  const char* what;
  ScreenId from;
  void (*setUp)(career::Session&);
  // Called at every wait point; returns true where the window is to be closed. May press keys.
  bool (*closeNow)(career::Session&, Machine&, WaitKind, int& step);
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.what;
}

bool idle(Machine& m, WaitKind kind) {
  return kind == WaitKind::Poll && m.keys().empty() && !keys_queued();
}
bool green(const Machine& m) {
  return m.screen().pixel(8 * 33, 40) == 2;
}
bool red(const Machine& m) {
  return m.screen().pixel(8 * 33, 40) == 4;
}

void race_against(career::Session& s, const char* rival, std::int16_t stake, float pace) {
  with_a_car(s.state);
  s.state.rivalName = rival;
  s.state.stake = stake;
  s.state.rivalPace = pace;
  s.state.rating = 0.5f;
}

const CloseCase kCloses[] = {
    {"on the title screen", ScreenId::start_up, [](career::Session&) {},
     [](career::Session&, Machine& m, WaitKind kind, int&) { return idle(m, kind); }},
    {"in the garage", ScreenId::garage_screen, [](career::Session& s) { with_a_car(s.state); },
     [](career::Session&, Machine& m, WaitKind kind, int&) { return idle(m, kind); }},
    {"during the engines' growl", ScreenId::short_race,
     [](career::Session& s) { race_against(s, "Mutkalan Veera", 50, 0.2f); },
     [](career::Session& s, Machine&, WaitKind kind, int& step) {
       // The growl's tones wait for each other: close as the fifth gives way to the sixth.
       return kind == WaitKind::Tone && s.screen == ScreenId::short_race && ++step == 5;
     }},
    {"in the middle of the drive-out", ScreenId::garage_screen,
     [](career::Session& s) { with_a_car(s.state); },
     [](career::Session& s, Machine& m, WaitKind kind, int& step) {
       if (step == 0 && idle(m, kind)) {
         step = 1;
         push_key(SDLK_SPACE);
       }
       return s.screen == ScreenId::drive_out && s.state.carY > 90;
     }},
    {"under the red lights", ScreenId::short_race,
     [](career::Session& s) { race_against(s, "Mutkalan Veera", 50, 0.2f); },
     [](career::Session&, Machine& m, WaitKind kind, int& step) {
       if (step == 0 && idle(m, kind)) {
         step = 1;
         push_key(SDLK_SPACE);  // ready: the lights start
       }
       return step == 1 && red(m);
     }},
    {"while the cars race", ScreenId::short_race,
     [](career::Session& s) { race_against(s, "Mutkalan Veera", 50, 0.2f); },
     [](career::Session& s, Machine& m, WaitKind kind, int& step) {
       if (step == 0 && idle(m, kind)) {
         step = 1;
         push_key(SDLK_SPACE);
       } else if (step == 1 && idle(m, kind) && green(m)) {
         step = 2;
         push_key(SDLK_SPACE);  // away
       }
       return step == 2 && kind == WaitKind::Count && s.state.carY > -10;
     }},
    {"in the long race", ScreenId::long_race,
     [](career::Session& s) {
       race_against(s, "Mutkalan Veera", 100, 0.2f);
       s.state.engineLevel = 5;
       s.state.gearboxLevel = 5;
       s.state.carbLevel = 5;
     },
     [](career::Session& s, Machine& m, WaitKind kind, int& step) {
       if (idle(m, kind) && s.screen == ScreenId::long_race && ++step % 20 == 0) {
         push_key(step % 40 == 0 ? SDLK_LEFT : SDLK_DOWN);
       }
       return step > 40;
     }},
    {"during the trophy's bounce", ScreenId::championship_screen,
     [](career::Session& s) {
       with_a_car(s.state);
       s.state.stake = 5000;
     },
     [](career::Session& s, Machine&, WaitKind kind, int& step) {
       return s.screen == ScreenId::championship_screen && kind == WaitKind::Count && ++step == 60;
     }},
};

class ClosingTheWindow : public ::testing::TestWithParam<CloseCase> {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_P(ClosingTheWindow, EndsTheGameWithinASecond) {
  const CloseCase& c = GetParam();
  std::optional<Clock::time_point> closed;
  std::optional<ScreenId> last;
  {
    SdlBackend sdl;
    ASSERT_TRUE(sdl.open()) << SDL_GetError();
    Player player(sdl);
    Machine machine(player);
    career::Session s(machine);
    c.setUp(s);
    int step = 0;
    ScreenId closedOn = c.from;
    player.act = [&](Machine& m, WaitKind kind) {
      if (closed) return;
      const bool tooLong = m.now() > 60 * kNanosPerSecond;
      if (tooLong) ADD_FAILURE() << c.what << ": in a minute no moment to close the window came";
      if (tooLong || c.closeNow(s, m, kind, step)) {
        closedOn = s.screen;
        closed = Clock::now();
        push_quit();
      }
    };
    last = play(s, c.from);
    EXPECT_TRUE(closed) << c.what;
    EXPECT_EQ(*last, closedOn) << c.what << ": the game ended where the window was closed";
  }  // the window and the sound device close here, as at the end of main
  ASSERT_TRUE(closed);
  const auto took = Clock::now() - *closed;
  EXPECT_LT(took, std::chrono::seconds(1)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Screens, ClosingTheWindow, ::testing::ValuesIn(kCloses),
                         [](const ::testing::TestParamInfo<CloseCase>& test) {
                           std::string name;
                           for (const char* p = test.param.what; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(SdlBackendSound, WithoutASoundDeviceTheGamePlaysSilentlyAtItsOwnPace) {
  struct Case {
    const char* driver;
    bool device;
  };
  // No driver at all; a driver that starts but opens no device (the disk driver with nowhere to
  // write, as ALSA without a sound card); a device.
  ::setenv("SDL_DISKAUDIOFILE", "/nonexistent/kiihdytys/sound.raw", 1);
  for (const Case& c :
       {Case{"kiihdytys_no_audio", false}, Case{"disk", false}, Case{"dummy", true}}) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    SdlBackend sdl;
    ASSERT_TRUE(sdl.open()) << c.driver;
    // Game time 0 is the moment the window opened.
    const auto start = Clock::now();
    EXPECT_EQ(SDL_GetCurrentAudioDriver() != nullptr, c.device) << c.driver;
    // Without a device nothing of the sound stays up to look for one.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.device) << c.driver;
    Machine machine(sdl);
    // Twelve tones of a tick each, waiting for each other: 0.66 s of game time.
    for (int i = 0; i < 12; ++i) machine.play_tone(440 + 20 * i, 1);
    machine.play_tone(0, 0);
    const double game = static_cast<double>(machine.now()) / 1e9;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_NEAR(wall, game, 0.15) << c.driver << ": the pace is the game's clock's";
  }
  ::unsetenv("SDL_DISKAUDIOFILE");
}

// A wall clock that stands still except where the backend sleeps (or the test moves it).
struct TestClock {
  Nanos now = 1000 * kNanosPerSecond;
  void attach(SdlBackend& sdl) {
    sdl.wallClock = [this] { return now; };
    sdl.sleepFor = [this](Nanos d) { now += d; };
  }
};

void push_window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

class SdlBackendClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "kiihdytys_no_audio", 1);
  }
};

// Minimised, hidden or without the keyboard focus: the game stands at its next look, its title
// says so, and when somebody looks again it goes on from where it stood, ten seconds of wall
// time later, without racing to catch them up.
TEST_F(SdlBackendClock, NobodyLookingStandsTheGameAndItGoesOnWithoutCatchingUp) {
  struct Case {
    const char* what;
    Uint8 away, back;
  };
  const Case cases[] = {
      {"the keyboard focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
      {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
  };
  constexpr Nanos kAway = 10 * kNanosPerSecond;
  for (const Case& c : cases) {
    TestClock clock;
    SdlBackend sdl({}, app::window_words(app::Messages(app::Language::finnish)));
    clock.attach(sdl);
    ASSERT_TRUE(sdl.open()) << c.what;
    Machine machine(sdl);
    bool pushed = false;
    std::vector<std::pair<bool, Nanos>> pauses;  // (standing, game time)
    std::string standingTitle;
    sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
      if (!pushed && p.game >= 200 * kNanosPerMs) {
        pushed = true;
        push_window_event(c.away);
      }
    };
    sdl.onPause = [&](bool standing) {
      pauses.emplace_back(standing, machine.now());
      if (standing) {
        standingTitle = sdl.title();
        clock.now += kAway;
        push_window_event(c.back);
      }
    };
    Nanos worstBehind = 0;
    int restarts = 0;
    for (int i = 0; i < 500; ++i) {
      machine.busy_wait(189);  // a millisecond of game time
      if (pauses.size() == 2) {
        sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
          worstBehind = std::max(worstBehind, -p.ahead);
          restarts = p.restarts;
        };
      }
    }
    ASSERT_EQ(pauses.size(), 2u) << c.what;
    EXPECT_TRUE(pauses[0].first && !pauses[1].first) << c.what;
    EXPECT_GE(pauses[0].second, 200 * kNanosPerMs) << c.what;
    EXPECT_LT(pauses[0].second, 210 * kNanosPerMs) << c.what << ": at the next look";
    EXPECT_EQ(pauses[1].second, pauses[0].second) << c.what << ": the clock stood";
    EXPECT_EQ(standingTitle, "kiihdytys - tauko") << c.what;
    EXPECT_STREQ(sdl.title(), "kiihdytys") << c.what;
    EXPECT_EQ(restarts, 0) << c.what << ": a pause is no stall";
    EXPECT_LE(worstBehind, 0) << c.what << ": never behind, so nothing to catch up";
    // The game's time is the wall clock's since the window opened, less the time away.
    EXPECT_NEAR(static_cast<double>(clock.now - kAway - 1000 * kNanosPerSecond),
                static_cast<double>(machine.now()), 3e6)
        << c.what;
  }
}

// A long stretch without a wait point (the strip's set-up: a fill of the whole screen, then
// lines) is shown as it goes: its pictures come a refresh apart, each the picture as it stands
// at its game time, from the first look 100 ms into the stretch to its end. A stretch the game
// finishes within 100 ms shows whole.
TEST_F(SdlBackendClock, ALongStretchIsShownAsItGoesAndAShortOneWhole) {
  TestClock clock;
  SdlBackend sdl;
  clock.attach(sdl);
  ASSERT_TRUE(sdl.open());
  Machine machine(sdl);
  struct Shown {
    Nanos game;
    Nanos wall;  // since the window opened, as game time counts
    int greenRows;
  };
  std::vector<Shown> shown;
  sdl.onPresent = [&](const SdlBackend::PresentSample& p) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) rows += machine.screen().pixel(10, y) == 2;
    shown.push_back({p.game, p.began, rows});
  };
  machine.busy_wait(0);
  const Nanos from = machine.now();
  machine.set_color(2);
  machine.flood_fill(10, 10);  // 1.57 s
  // Lines of another colour, so that each changes the picture: one that changes nothing is
  // not shown again.
  machine.set_color(4);
  for (int y = 0; y < 200; ++y) machine.draw_line(0, y, 639, y);  // 1.23 ms a line
  const Nanos to = machine.now();
  machine.busy_wait(0);
  ASSERT_GT(to - from, 1800 * kNanosPerMs);

  std::vector<Shown> during;
  for (const Shown& s : shown) {
    if (s.game > from && s.game <= to) during.push_back(s);
  }
  const Nanos refresh = sdl.frame_interval();
  ASSERT_GT(during.size(),
            static_cast<std::size_t>((to - from - 100 * kNanosPerMs) / refresh * 9 / 10));
  EXPECT_GE(during.front().game - from, SdlBackend::kLongestUnseen);
  EXPECT_LE(during.front().game - from, SdlBackend::kLongestUnseen + 8 * kNanosPerMs);
  // A fill row costs 7.9 ms, the most any one step of this stretch costs.
  const Nanos longestStep = kScreenWidth * 12'300;
  for (std::size_t i = 1; i < during.size(); ++i) {
    EXPECT_GE(during[i].wall - during[i - 1].wall, refresh) << i;
    EXPECT_LE(during[i].game - during[i - 1].game,
              refresh + SdlBackend::kProgressStep + longestStep)
        << i;
    // Each picture at its game time: never more than a step ahead of the wall clock.
    EXPECT_LE(during[i].game - during[i].wall, SdlBackend::kProgressStep + longestStep) << i;
  }
  // The fill painted in, from the top down.
  EXPECT_TRUE(std::any_of(during.begin(), during.end(),
                          [](const Shown& s) { return s.greenRows > 10 && s.greenRows < 190; }));

  // Now 60 ms of lines and a wait point: nothing in between is shown.
  shown.clear();
  const Nanos shortFrom = machine.now();
  for (int i = 0; i < 50; ++i) {
    machine.set_color(1 + i % 2);
    machine.draw_line(0, 100, 639, 100);
  }
  const Nanos shortTo = machine.now();
  machine.busy_wait(0);
  for (const Shown& s : shown) {
    EXPECT_FALSE(s.game > shortFrom && s.game < shortTo) << s.game;
  }
}

// A key pressed, and the window closed, in the middle of a long stretch of drawing wait for the
// next wait point: the looks in the stretch show the picture but take neither, so the game meets
// them where a recording of it puts them.
TEST_F(SdlBackendClock, KeysAndACloseInALongStretchWaitForTheNextWaitPoint) {
  TestClock clock;
  SdlBackend sdl;
  clock.attach(sdl);
  ASSERT_TRUE(sdl.open());
  Machine machine(sdl);
  std::vector<Nanos> looks;
  sdl.onPresent = [&](const SdlBackend::PresentSample& p) { looks.push_back(p.game); };
  machine.busy_wait(0);
  const Nanos from = machine.now();
  push_key_event(SDLK_DOWN, true);
  machine.set_color(2);
  machine.flood_fill(10, 10);  // 1.57 s, looked at as it goes
  EXPECT_GT(std::count_if(looks.begin(), looks.end(), [&](Nanos t) { return t > from; }), 10);
  EXPECT_TRUE(machine.keys().empty());
  for (int i = 0; i < 100 && machine.keys().empty(); ++i) machine.busy_wait(1000);
  EXPECT_EQ(machine.keys().pop(), kKeyDown);
  push_key_event(SDLK_DOWN, false);

  push_quit();
  machine.set_color(4);
  EXPECT_NO_THROW(machine.flood_fill(10, 10));
  EXPECT_FALSE(machine.ended());
  EXPECT_THROW(machine.busy_wait(0), ProgramEnded);
  EXPECT_TRUE(machine.keys().empty());
}

// The short race's wait for the lights prints the rival's name over itself until a key comes:
// the window is shown that picture once, and again only when a pixel changes.
TEST_F(SdlBackendClock, OnlyAChangedPictureIsShown) {
  TestClock clock;
  SdlBackend sdl;
  clock.attach(sdl);
  ASSERT_TRUE(sdl.open());
  Machine machine(sdl);
  const auto wait_for_lights = [&](Nanos length) {
    const Nanos until = machine.now() + length;
    while (machine.now() < until) {
      machine.locate(3, 27);
      machine.print_text(" Seiko", true);
      machine.poll_key();
    }
  };
  machine.set_color(12);
  wait_for_lights(500 * kNanosPerMs);
  EXPECT_EQ(sdl.presents(), 1u);
  wait_for_lights(500 * kNanosPerMs);
  EXPECT_EQ(sdl.presents(), 1u) << "the same picture again";
  machine.plot_point(5, 190);
  wait_for_lights(100 * kNanosPerMs);
  EXPECT_EQ(sdl.presents(), 2u) << "one pixel changed";
  // A line over itself in its own colour changes nothing either.
  machine.draw_line(0, 190, 4, 190);
  wait_for_lights(100 * kNanosPerMs);
  const std::uint64_t shown = sdl.presents();
  machine.draw_line(0, 190, 4, 190);
  wait_for_lights(100 * kNanosPerMs);
  EXPECT_EQ(sdl.presents(), shown);
}

// The garage waiting for a key, the picture as it is: the backend rests in long waits instead
// of waking every few milliseconds, and a key still reaches the game at the game time of the
// wall time it came, after the game has polled its way back to the wall clock.
TEST_F(SdlBackendClock, AnIdleGameRestsAndAKeyComesOnTime) {
  TestClock clock;
  SdlBackend sdl;
  clock.attach(sdl);
  int sleeps = 0;
  sdl.sleepFor = [&](Nanos d) {
    clock.now += d;
    ++sleeps;
  };
  ASSERT_TRUE(sdl.open());
  const Nanos opened = clock.now;
  Machine machine(sdl);
  machine.print_text("Autotalli", true);
  // Settled first: the picture shown, the game idle.
  while (machine.now() < 500 * kNanosPerMs) machine.poll_key();
  const int before = sleeps;
  while (machine.now() < 2500 * kNanosPerMs) machine.poll_key();
  EXPECT_LE(sleeps - before, 2 * 12) << "two seconds idle";
  EXPECT_GT(sdl.presents(), 0u);
  // The key comes at the wall time of now; the game takes it when its clock gets there.
  push_key(SDLK_DOWN);
  const Nanos keyWall = clock.now - opened;
  Text key;
  while (key.empty() && machine.now() < 4 * kNanosPerSecond) key = machine.poll_key();
  EXPECT_EQ(key, kKeyDown);
  EXPECT_GE(machine.now(), keyWall - WallPacer::kSlack);
  EXPECT_LE(machine.now(), keyWall + 5 * kNanosPerMs);
}

}  // namespace
}  // namespace kiihdytys::platform

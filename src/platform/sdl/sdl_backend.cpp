#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "platform/caret.h"
#include "platform/cp437.h"
#include "platform/fill_in.h"
#include "platform/idle_pause.h"
#include "platform/notice.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_presenter.h"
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

void report_no_display(std::string reason, const SdlWords& words) {
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  if (reason.empty()) reason = words.unknownReason;
  const std::string line =
      words.noDisplay.empty() ? "kiihdytys: " + reason : fill_in(words.noDisplay, {reason});
  std::fprintf(stderr, "%s\n", line.c_str());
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
  Impl(SdlBackend& owner, SdlOptions start, SdlWords said)
      : self(owner),
        options(start),
        words(std::move(said)),
        pausedTitle(words.paused.empty() ? kWindowTitle
                                         : std::string(kWindowTitle) + " - " + words.paused),
        presenter(start.scale),
        input(start.mute, words) {}
  ~Impl();

  bool open();
  // A look at the clock and the window: at a wait point, or in a long stretch of the game's
  // work. Shows the picture when a refresh is due, sleeps while the game is ahead, and stands
  // while nobody is looking.
  // Keys enter the game's buffer only at wait points: a look in a long stretch leaves the
  // keyboard's events waiting.
  void look(Machine& machine, bool atWaitPoint);
  void linger(Machine& machine);
  // Where the game's keys go: the buffer, unless a recording plays.
  KeyBuffer* game_keys(Machine& machine) { return gameKeys ? &machine.keys() : nullptr; }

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
  // The same, leaving the keyboard's and the pads' events for the next wait point.
  bool pump_all_but_keys();
  void handle_event(const SDL_Event& event, KeyBuffer* keys);
  // Stands until somebody looks again; then the reckoning starts afresh from here.
  void hold(Machine& machine);
  void play(const Tone& tone) { audio.play(tone, pacer.wall_for(tone.start) + kToneHeadroom); }

  Picture picture(const Machine& machine, Nanos wall) const {
    Notices notices{input.notice(), {}, {}};
    if (input.pause_key_held()) {
      notices.pauseMark = capitals(utf8_to_cp437(words.paused));
      notices.pauseHint = utf8_to_cp437(words.pauseHint);
    }
    return {machine.screen().pixels(),
            {machine.picture_version(), caret_at(machine.line_input(), wall - opened),
             std::move(notices)}};
  }
  bool picture_waiting(const Machine& machine, Nanos wall) const {
    return presenter.dirty() || presenter.differs(picture(machine, wall).key);
  }
  void present_if_due(const Machine& machine, Nanos wall, Nanos ahead);
  // Rests while the game is idle, until an event or the next thing due; the game then catches
  // up with the wall clock, polling. False when the game is not idle.
  bool rest(Machine& machine, Nanos wall);
  void present(const Machine& machine);
  void report(const Machine& machine, Nanos wall, Nanos ahead, bool slept);

  SdlBackend& self;
  SdlOptions options;
  const SdlWords words;
  const std::string pausedTitle;
  SdlPresenter presenter;
  SdlInput input;
  SdlAudio audio;
  // The screen the game shows now: F12's picture.
  const Screen* shown = nullptr;
  bool videoUp = false;

  // The machine's clock starts at zero when the window opens.
  WallPacer pacer;
  // While the game only polls the keyboard, the picture as it is, the backend rests.
  IdlePause idle;
  // The event that ended a rest, first in line at the next look.
  std::optional<SDL_Event> woken;
  bool catchingUp = false;
  Nanos lastPump = 0;
  Nanos opened = 0;
  Nanos lastPresent = 0;
  std::uint64_t presents = 0;
  // The last tone the game started: what is left of it sounds on after a pause.
  Tone lastTone{0, 0, 0};
  bool gameKeys = true;
  std::string title = kWindowTitle;
};

SdlBackend::Impl::~Impl() {
  input.close_pads();
  presenter.close();
  // What the game played last is heard to its end, unless the player closed the window.
  audio.drain(std::chrono::seconds(2), [this] {
    SDL_PumpEvents();
    return input.quit() || SDL_HasEvent(SDL_QUIT);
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
  SDL_SetHint(SDL_HINT_APP_NAME, kWindowTitle);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kWindowTitle);

  std::string failure;
  bool windowUp = false;
  {
    QuietStderr quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      failure = SDL_GetError();
    } else if (!shows_windows(SDL_GetCurrentVideoDriver())) {
      // SDL falls back on drivers that draw into memory; a game nobody sees is no use.
      failure = words.noWindowDriver;
      videoUp = true;
    } else {
      videoUp = true;
      windowUp = presenter.open(options, failure);
    }
  }
  if (!windowUp) {
    report_no_display(failure, words);
    return false;
  }
  SDL_StartTextInput();
  audio.open();  // without a sound card the game is silent, nothing more
  audio.set_muted(input.muted());
  input.open_pads();

  presenter.clear();
  opened = now();
  lastPresent = opened - presenter.frame_interval();
  pacer.start(0, opened);
  return true;
}

void SdlBackend::Impl::handle_event(const SDL_Event& event, KeyBuffer* keys) {
  switch (input.handle(event, keys, shown, presenter.window())) {
    case SdlInput::Ask::Nothing:
      break;
    case SdlInput::Ask::Redraw:
      presenter.set_dirty();
      break;
    case SdlInput::Ask::NewDisplay:
      presenter.update_refresh_rate();
      presenter.set_dirty();
      break;
    case SdlInput::Ask::ToggleFullscreen:
      presenter.toggle_fullscreen();
      break;
    case SdlInput::Ask::NewDevice:
      presenter.device_reset();
      break;
    case SdlInput::Ask::NewTargets:
      presenter.targets_lost();
      break;
    case SdlInput::Ask::PortKey:
      audio.set_muted(input.muted());
      break;
  }
}

bool SdlBackend::Impl::pump(KeyBuffer* keys) {
  if (woken) {
    const SDL_Event first = *woken;
    woken.reset();
    handle_event(first, keys);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event, keys);
  input.tick_title(presenter.window(), input.standing() ? pausedTitle.c_str() : title.c_str());
  return input.quit();
}

bool SdlBackend::Impl::pump_all_but_keys() {
  SDL_PumpEvents();
  // Everything below the keyboard's events, between them and the pads', and above.
  constexpr std::pair<Uint32, Uint32> kRanges[] = {{SDL_FIRSTEVENT, SDL_KEYDOWN - 1},
                                                   {SDL_MOUSEMOTION, SDL_JOYAXISMOTION - 1},
                                                   {SDL_FINGERDOWN, SDL_LASTEVENT}};
  SDL_Event event;
  for (const auto& [first, last] : kRanges) {
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, first, last) == 1) {
      handle_event(event, nullptr);
    }
  }
  input.tick_title(presenter.window(), input.standing() ? pausedTitle.c_str() : title.c_str());
  return input.quit();
}

void SdlBackend::Impl::present(const Machine& machine) {
  // Pictures are begun a whole refresh apart, however long each takes to reach the window.
  const Nanos began = now();
  const SdlPresenter::Shown result = presenter.present(picture(machine, began));
  // A picture that looks as the one on show is no picture: the next may go at once.
  if (result == SdlPresenter::Shown::Same) return;
  lastPresent = began;
  if (result == SdlPresenter::Shown::Failed) return;
  ++presents;
  if (self.onPresent) {
    self.onPresent(
        {lastPresent - opened, now() - opened, presenter.shown_version(), machine.now()});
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
  const Nanos frameInterval = presenter.frame_interval();
  if (sinceLast < frameInterval) return;
  // Behind the clock: fewer pictures, so the game catches up. Its arithmetic stays the same.
  if (-ahead > 2 * frameInterval && sinceLast < kBehindPresentInterval) return;
  if (presenter.hidden_or_minimized()) return;
  present(machine);
}

void SdlBackend::Impl::hold(Machine& machine) {
  // The sound fades out, and the sound card is let go meanwhile: its thread would otherwise
  // wake a hundred times a second for silence.
  const bool sounding = audio.is_open();
  audio.silence();
  audio.drain(std::chrono::milliseconds(20), [] { return false; });
  audio.close();
  SDL_SetWindowTitle(presenter.window(), pausedTitle.c_str());
  if (self.onPause) self.onPause(true);
  while (input.standing() && !input.quit()) {
    // The pause mark goes up at once, and a notice comes and goes, while the game stands.
    if (picture_waiting(machine, now()) && input.shown_on_screen()) present(machine);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kPausedWaitMs)) {
      handle_event(event, game_keys(machine));
      while (SDL_PollEvent(&event)) handle_event(event, game_keys(machine));
    }
    input.tick_title(presenter.window(), pausedTitle.c_str());
  }
  SDL_SetWindowTitle(presenter.window(), title.c_str());
  if (sounding) audio.open();
  const Nanos wall = now();
  // No catching up: the game goes on from where it stood.
  pacer.start(machine.now(), wall);
  lastPump = wall;
  if (self.onPause) self.onPause(false);
  if (input.quit()) machine.end_program();
  const Nanos toneEnd = lastTone.start + lastTone.length;
  if (machine.now() < toneEnd) play({machine.now(), lastTone.freqHz, toneEnd - machine.now()});
}

bool SdlBackend::Impl::rest(Machine& machine, Nanos wall) {
  // A held key's repeats come on time, and a key in the buffer is the game's to take.
  if (!machine.keys().empty() || !idle.idle(machine.now()) || input.repeating()) return false;
  // An event that came meanwhile is looked at first.
  if (woken || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return false;
  Nanos length = IdlePause::kPause;
  // The name line's cursor still blinks on time, and a picture waiting goes at its refresh.
  if (machine.line_input()) {
    const Nanos since = wall - opened;
    length = std::min(length, (since / kCaretBlink + 1) * kCaretBlink - since + kNanosPerMs);
  }
  if (picture_waiting(machine, wall)) {
    length = std::min(length, lastPresent + presenter.frame_interval() - wall);
  }
  if (length <= 0) return false;
  if (self.sleepFor) {
    self.sleepFor(length);
  } else {
    // Any event wakes it: a key, a pad, the window. The event waits for the next look.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((length + kNanosPerMs - 1) / kNanosPerMs))) {
      woken = event;
    }
  }
  wall = now();
  // The keyboard loop then polls its way on to the wall clock as fast as it can, as it would
  // have polled while the backend rested, and so draws the same random numbers; only then does
  // it get the keys.
  idle.paused(wall);
  catchingUp = true;
  pacer.resumed(wall);
  return true;
}

void SdlBackend::Impl::look(Machine& machine, bool atWaitPoint) {
  shown = &machine.screen();
  Nanos wall = now();
  input.set_key_time(machine.now());
  // Back from a rest, the game polls its way to the wall clock before it is given any key.
  catchingUp = false;
  switch (idle.catch_up(pacer.ahead(machine.now(), wall), wall)) {
    case IdlePause::CatchUp::Polling:
      catchingUp = true;
      return;
    case IdlePause::CatchUp::None:
    case IdlePause::CatchUp::Done:
    case IdlePause::CatchUp::Stalled:
      break;
  }
  // Once the window is closed the game stops at a wait point, where a recording can say so.
  const auto take_events = [&] {
    if (!atWaitPoint) {
      pump_all_but_keys();
      return;
    }
    if (pump(game_keys(machine))) machine.end_program();
    if (input.standing()) {
      hold(machine);
      wall = now();
    }
  };
  if (atWaitPoint && input.quit()) machine.end_program();
  if (wall - lastPump >= kPumpInterval) {
    lastPump = wall;
    take_events();
  }
  if (atWaitPoint && gameKeys) input.tick(machine.keys(), machine.now());
  const std::optional<Nanos> pause = pacer.pause(machine.now(), wall);
  Nanos ahead = pacer.ahead(machine.now(), wall);
  present_if_due(machine, wall, ahead);
  if (!pause) {
    report(machine, wall, ahead, false);
    return;
  }
  // Its next look, once it has caught up, compares the clocks. A recording being played keeps
  // the wall clock's pace instead, its keys due at their game times.
  if (atWaitPoint && gameKeys && !input.standing() && rest(machine, wall)) return;
  // Ahead of the wall clock: sleep until they meet, looking at events between short sleeps.
  bool slept = false;
  while (ahead > 0) {
    Nanos chunk = std::min(ahead, kSleepChunk);
    // A new picture goes out as soon as its refresh comes round, not a chunk later.
    const Nanos untilRefresh = lastPresent + presenter.frame_interval() - wall;
    if (picture_waiting(machine, wall) && untilRefresh > 0) chunk = std::min(chunk, untilRefresh);
    sleep(chunk);
    slept = true;
    wall = now();
    lastPump = wall;
    take_events();
    ahead = pacer.ahead(machine.now(), wall);
    present_if_due(machine, wall, ahead);
  }
  pacer.resumed(wall);
  report(machine, wall, ahead, slept);
}

void SdlBackend::Impl::linger(Machine& machine) {
  if (input.quit() || !presenter.window()) return;
  shown = &machine.screen();
  // Keys pressed while the last picture was being drawn were meant for the game.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  present(machine);
  for (;;) {
    // Also without events, so that a notice's time runs out.
    SDL_Event event;
    const bool got = SDL_WaitEventTimeout(&event, 100) != 0;
    if (got) handle_event(event, nullptr);
    input.tick_title(presenter.window(), title.c_str());
    if (input.quit()) return;
    if (got && gameKeys && SdlInput::ends_linger(event)) return;
    if (picture_waiting(machine, now())) present(machine);
  }
}

SdlBackend::SdlBackend(SdlOptions options, SdlWords words)
    : impl_(std::make_unique<Impl>(*this, options, std::move(words))) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::open() {
  return impl_->open();
}

void SdlBackend::linger(Machine& machine) {
  impl_->linger(machine);
}

void SdlBackend::leave_game_keys(const std::string& title) {
  impl_->gameKeys = false;
  impl_->title = title;
  if (impl_->presenter.window()) SDL_SetWindowTitle(impl_->presenter.window(), title.c_str());
}

void SdlBackend::stay_until_closed(Machine& machine, const std::string& title) {
  impl_->gameKeys = false;
  impl_->title = title;
  if (impl_->presenter.window()) SDL_SetWindowTitle(impl_->presenter.window(), title.c_str());
  impl_->linger(machine);
}

bool SdlBackend::closed() const {
  return impl_->input.quit();
}

void SdlBackend::set_window_icon(const RgbaImage& icon) {
  impl_->presenter.set_icon(icon);
}

SdlOptions SdlBackend::current_options() const {
  SdlOptions now = impl_->options;
  now.mute = impl_->input.muted();
  if (impl_->presenter.window()) {
    now.fullscreen = impl_->presenter.fullscreen();
    const Size size = impl_->presenter.windowed_size();
    if (size.width > 0 && size.height > 0) {
      now.windowWidth = size.width;
      now.windowHeight = size.height;
    }
  }
  return now;
}

std::uint64_t SdlBackend::presents() const {
  return impl_->presents;
}

bool SdlBackend::catching_up() const {
  return impl_->catchingUp;
}

Nanos SdlBackend::frame_interval() const {
  return impl_->presenter.frame_interval();
}

const char* SdlBackend::title() const {
  return impl_->presenter.window() ? SDL_GetWindowTitle(impl_->presenter.window()) : "";
}

void SdlBackend::wait_point(Machine& machine, WaitKind kind) {
  impl_->idle.wait_point(machine.now(), kind == WaitKind::Poll, machine.picture_version());
  // What the game finishes before this much more game time is shown whole.
  machine.look_at(machine.now() + kLongestUnseen);
  // The garage polls the keyboard fifty thousand times a second of game time; most of those
  // polls need not even read the clock.
  if (!impl_->pacer.due(machine.now())) return;
  impl_->look(machine, true);
}

void SdlBackend::time_passed(Machine& machine) {
  // A long stretch without a wait point: the pacing's sleeps and the pictures as it goes. It is
  // anything but idle.
  impl_->idle.wait_point(machine.now(), false, machine.picture_version());
  machine.look_at(machine.now() + kProgressStep);
  impl_->look(machine, false);
}

void SdlBackend::tone_started(const Tone& tone) {
  impl_->lastTone = tone;
  impl_->play(tone);
}

void SdlBackend::program_ended(Machine& machine) {
  // The last picture stays in the window for as long as the window does.
  if (impl_->presenter.window() && !impl_->input.quit()) impl_->present(machine);
}

}  // namespace kiihdytys::platform

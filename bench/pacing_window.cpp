// The desktop backend's pictures: how many it shows, never more than one a display refresh,
// and how soon a key reaches the window. The game plays on the real SDL backend in whatever
// video driver SDL picks or is told (scripts/pacing.sh runs it on x11 under Xvfb); keys go in
// as SDL key events, as a keyboard's would.
//
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy kiihdytys-pacing-window
//
// In the garage a key is pressed every 0.7 s of wall time, ten times; its latency runs from the
// key event to the first picture shown that differs from the one on the screen when the key
// was pressed. Then the drive-out: the pictures it shows and the shortest gap between two. Then
// a short race against the ladder's last driver, to its engines' growl: how soon the strip's
// first picture follows the Space that chose the race, how early the finished strip is shown
// against the game time of its last line, and, when SDL_AUDIODRIVER=disk records the sound to
// SDL_DISKAUDIOFILE, the longest gap inside the growl and each of its tones' onsets against its
// game time. While nothing changes (the garage after the name, the short race waiting for the
// key that starts its lights) it counts the pictures shown a second; then the key, and how soon
// the first light is shown against its game time.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "tone_onsets.h"

namespace {

using kiihdytys::platform::Framebuffer;
using kiihdytys::platform::Machine;
using kiihdytys::platform::Nanos;
using kiihdytys::platform::SdlBackend;
using kiihdytys::platform::Tone;
using kiihdytys::platform::WaitKind;

constexpr Nanos kMs = kiihdytys::platform::kNanosPerMs;

struct Stop {};

// A key pressed and let go: a key never let go would repeat.
void push_key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void push_text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  SDL_PushEvent(&e);
}

// The keys of one run, each sent at a wall time; pictures watched as they are shown.
struct Run {
  Machine* machine = nullptr;
  Nanos nextKeyAt = 0;
  int phase = 0;

  // Latency.
  std::vector<double> latenciesMs;
  bool waitingForPicture = false;
  Nanos keyAt = 0;
  Framebuffer before{};

  // Pictures.
  std::vector<Nanos> presents;
  Nanos driveStart = -1, driveEnd = -1;

  // The short race's start. Wall times count from the window's opening; the pacing's anchor
  // says where game time falls on them (wall = game + offset).
  Nanos offset = 0;
  Nanos lastWall = 0;  // of the last look at the clock
  bool atLadder = false;
  Nanos spaceAt = -1;   // wall time of the Space that chose the race
  Nanos spaceGame = 0;  // game time then
  Framebuffer raceType{};
  Nanos firstStrip = -1;  // wall time the first picture of the strip began
  Framebuffer strip{};
  std::vector<Tone> growl;  // its tones, from the first after the strip

  // While nothing changes: wall times of the garage after the name and of the lights' wait.
  Nanos garageFrom = -1;
  Nanos lightsWaitFrom = -1;
  Nanos lightsKeyAt = -1;      // wall time of the key that starts the lights
  Framebuffer waiting{};       // the picture then
  Nanos firstLightGame = -1;   // game time the first light was drawn
  Nanos firstLightShown = -1;  // wall time its picture had gone to the window
  Nanos stopAt = -1;
  Nanos stripShown = -1;  // wall time the finished strip was first shown
  Nanos worstLag = 0;     // of the pictures shown while the strip is drawn: wall - game
  Nanos worstLead = 0;    // and the other way round
  int stripPictures = 0;
};

constexpr std::size_t kGrowlTones = 15;
// Nothing changes for this long before the pictures are counted, and then they are counted for
// kStillCount.
constexpr Nanos kStillSettle = 1000 * kMs;
constexpr Nanos kStillCount = 3000 * kMs;

int count_between(const std::vector<Nanos>& times, Nanos from, Nanos to) {
  return static_cast<int>(
      std::count_if(times.begin(), times.end(), [&](Nanos t) { return t >= from && t < to; }));
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  auto owned = std::make_unique<SdlBackend>();
  SdlBackend& sdl = *owned;
  if (!sdl.open()) return 1;
  Run run;
  constexpr int kKeys = 10;
  constexpr Nanos kKeyGap = 700 * kMs;

  sdl.onPresent = [&](const SdlBackend::PresentSample& p) {
    run.presents.push_back(p.began);
    const Framebuffer& shown = run.machine->screen().pixels();
    if (run.spaceAt >= 0 && run.stripShown < 0 && p.game > run.spaceGame) {
      if (run.firstStrip < 0 && shown != run.raceType) run.firstStrip = p.began;
      if (run.firstStrip >= 0) {
        ++run.stripPictures;
        run.worstLag = std::max(run.worstLag, p.began - (p.game + run.offset));
        run.worstLead = std::max(run.worstLead, p.game + run.offset - p.began);
      }
      if (!run.growl.empty() && shown == run.strip) run.stripShown = p.began;
    }
    if (run.lightsKeyAt >= 0 && run.firstLightShown < 0 && shown != run.waiting) {
      run.firstLightShown = p.shown;
    }
    if (run.waitingForPicture && run.machine->screen().pixels() != run.before) {
      run.latenciesMs.push_back(static_cast<double>(p.shown - run.keyAt) / kMs);
      run.waitingForPicture = false;
    }
  };
  sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
    Machine& m = *run.machine;
    run.offset = p.wall - p.game + p.ahead;
    run.lastWall = p.wall;
    if (p.wall < run.nextKeyAt || run.waitingForPicture) return;
    switch (run.phase) {
      case 0:  // the title: a name and Enter
        push_text("Testi");
        push_key(SDLK_RETURN);
        run.garageFrom = p.wall + 1000 * kMs;
        run.nextKeyAt = run.garageFrom + kStillSettle + kStillCount;
        run.phase = 1;
        return;
      default:
        break;
    }
    if (run.phase <= kKeys) {
      // Down and Up in turn, so the marker always moves.
      run.before = m.screen().pixels();
      run.keyAt = p.wall;
      run.waitingForPicture = true;
      push_key(run.phase % 2 == 1 ? SDLK_DOWN : SDLK_UP);
      run.nextKeyAt = p.wall + kKeyGap;
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 1) {
      // The cheapest car, then the drive-out: Down to the dealership, buy, Down to the races.
      for (int i = 0; i < 5; ++i) push_key(SDLK_DOWN);
      push_key(SDLK_SPACE);
      run.nextKeyAt = p.wall + 500 * kMs;
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 2) {
      push_key(SDLK_SPACE);
      run.nextKeyAt = p.wall + 500 * kMs;
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 3) {
      push_key(SDLK_DOWN);
      push_key(SDLK_SPACE);
      run.nextKeyAt = p.wall + 100 * kMs;
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 4 && run.atLadder) {
      // The ladder's last driver, who accepts any challenge.
      for (int i = 0; i < 12; ++i) push_key(SDLK_DOWN);
      push_key(SDLK_SPACE);
      run.nextKeyAt = p.wall + 700 * kMs;
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 5) {
      // The short race.
      run.raceType = m.screen().pixels();
      run.spaceAt = p.wall;
      run.spaceGame = m.now();
      push_key(SDLK_SPACE);
      ++run.phase;
      return;
    }
    if (run.phase == kKeys + 6 && run.lightsWaitFrom >= 0 &&
        p.wall >= run.lightsWaitFrom + kStillSettle + kStillCount) {
      // The key that starts the lights.
      run.waiting = m.screen().pixels();
      run.lightsKeyAt = p.wall;
      push_key(SDLK_SPACE);
      ++run.phase;
      return;
    }
  };

  // The drive-out's span, from the game's own screen.
  struct Watch : kiihdytys::platform::Backend {
    SdlBackend& sdl;
    Run& run;
    kiihdytys::career::Session* session = nullptr;
    Watch(SdlBackend& s, Run& r) : sdl(s), run(r) {}
    // Wall time as the pacing samples count it: from the opening of the window.
    Nanos wall_since_open() const { return run.lastWall; }
    void wait_point(Machine& m, WaitKind kind) override {
      const auto screen = session->screen;
      if (screen == kiihdytys::career::ScreenId::drive_out && run.driveStart < 0) {
        run.driveStart = static_cast<Nanos>(run.presents.size());
      }
      if (screen == kiihdytys::career::ScreenId::ladder_screen && run.driveStart >= 0 &&
          !run.atLadder) {
        run.driveEnd = static_cast<Nanos>(run.presents.size());
        run.atLadder = true;
      }
      // The race waits for the key that starts the lights: its first look at the keyboard
      // once the growl is over.
      if (screen == kiihdytys::career::ScreenId::short_race && run.growl.size() == kGrowlTones &&
          kind == WaitKind::Poll && run.lightsWaitFrom < 0) {
        run.lightsWaitFrom = wall_since_open();
      }
      if (run.lightsKeyAt >= 0 && run.firstLightGame < 0 && m.screen().pixels() != run.waiting) {
        run.firstLightGame = m.now();
        run.stopAt = m.now() + 500 * kMs;
      }
      if (run.stopAt >= 0 && m.now() > run.stopAt) throw Stop{};
      sdl.wait_point(m, kind);
    }
    void time_passed(Machine& m) override { sdl.time_passed(m); }
    void tone_started(const Tone& t) override {
      if (session->screen == kiihdytys::career::ScreenId::short_race && run.spaceAt >= 0 &&
          run.growl.size() < kGrowlTones) {
        if (run.growl.empty()) run.strip = run.machine->screen().pixels();
        run.growl.push_back(t);
      }
      sdl.tone_started(t);
    }
    void program_ended(Machine& m) override { sdl.program_ended(m); }
  } watch(sdl, run);

  Machine machine(watch);
  run.machine = &machine;
  kiihdytys::career::Session session(machine);
  watch.session = &session;
  try {
    kiihdytys::flow::run_flow(session);
  } catch (const Stop&) {
  }

  int hz = 60;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  const double frameMs = 1000.0 / hz;
  std::printf("Pictures (SDL video driver %s, %d Hz display):\n", SDL_GetCurrentVideoDriver(), hz);
  double worst = 0, sum = 0;
  for (double l : run.latenciesMs) {
    worst = std::max(worst, l);
    sum += l;
  }
  const double mean =
      run.latenciesMs.empty() ? 0 : sum / static_cast<double>(run.latenciesMs.size());
  const bool quick = worst <= 2 * frameMs && run.latenciesMs.size() == kKeys;
  std::printf(
      "  key to picture, %zu keys in the garage: mean %.1f ms (%.2f frames), worst %.1f ms "
      "(%.2f frames); target at most 2 frames: %s\n",
      run.latenciesMs.size(), mean, mean / frameMs, worst, worst / frameMs, quick ? "ok" : "OUT");
  double shortestMs = 1e9;
  for (size_t i = 1; i < run.presents.size(); ++i) {
    shortestMs =
        std::min(shortestMs, static_cast<double>(run.presents[i] - run.presents[i - 1]) / kMs);
  }
  const long driveFrames = run.driveEnd >= 0 ? run.driveEnd - run.driveStart : 0;
  const bool spaced = shortestMs >= frameMs;
  std::printf(
      "  pictures shown: %zu in all, %ld during the drive-out (171 steps); shortest gap "
      "%.2f ms, one refresh is %.2f ms: %s\n",
      run.presents.size(), driveFrames, shortestMs, frameMs, spaced ? "ok" : "OUT");

  // Pictures while nothing changes, and the first light.
  const double stillSeconds = static_cast<double>(kStillCount) / 1e9;
  const Nanos garageCount = run.garageFrom + kStillSettle;
  const Nanos lightsCount = run.lightsWaitFrom + kStillSettle;
  const double garageRate =
      count_between(run.presents, garageCount, garageCount + kStillCount) / stillSeconds;
  const double lightsRate =
      run.lightsWaitFrom < 0
          ? -1
          : count_between(run.presents, lightsCount, lightsCount + kStillCount) / stillSeconds;
  const bool still = run.lightsWaitFrom >= 0 && garageRate <= 1 && lightsRate <= 1;
  std::printf(
      "  pictures a second while nothing changes: %.2f in the garage, %.2f waiting for the "
      "lights (target at most 1): %s\n",
      garageRate, lightsRate, still ? "ok" : "OUT");
  const bool lit = run.firstLightGame >= 0 && run.firstLightShown >= 0;
  const double lightLate =
      lit ? static_cast<double>(run.firstLightShown - (run.firstLightGame + run.offset)) / kMs : -1;
  const bool onTime = lit && lightLate <= 5;
  std::printf(
      "  the first light: shown %.1f ms after the key, %.1f ms after its game time (target at "
      "most 5): %s\n",
      lit ? static_cast<double>(run.firstLightShown - run.lightsKeyAt) / kMs : -1.0, lightLate,
      onTime ? "ok" : "OUT");

  // The strip of the short race, painted in as the game draws it.
  const auto ms = [](Nanos t) { return static_cast<double>(t) / kMs; };
  const bool raced = run.growl.size() == kGrowlTones && run.firstStrip >= 0 && run.stripShown >= 0;
  const Nanos firstAfter = run.firstStrip - run.spaceAt;
  const Nanos early = run.growl.empty() ? 0 : run.growl[0].start + run.offset - run.stripShown;
  const bool painted = raced && firstAfter <= 100 * kMs && early <= 100 * kMs;
  std::printf(
      "  the short race's strip: first picture %.1f ms after the Space (target at most 100), the "
      "finished strip shown %.1f ms before its last line's game time (target at most 100); %d "
      "pictures while it is drawn, from %.1f ms ahead of the game to %.1f ms behind: %s\n",
      ms(firstAfter), ms(early), run.stripPictures, ms(run.worstLead), ms(run.worstLag),
      painted ? "ok" : "OUT");
  // The first tone's place on the wall clock, and how the strip's drawing stands against it.
  const Nanos growlWall = run.growl.empty() ? 0 : run.growl[0].start + run.offset;
  owned.reset();  // the sound card closes: the recording is complete
  const double wallSpan =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  bool sounded = true;
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  if (raced && driver && std::string(driver) == "disk" && file) {
    const auto samples = kiihdytys::bench::read_recording(file);
    std::vector<kiihdytys::bench::Expected> tones;
    double length = 0;
    for (const Tone& t : run.growl) {
      tones.push_back({static_cast<double>(t.start) / 1e9, t.freqHz});
      length += static_cast<double>(t.length) / 1e9;
    }
    const double expected =
        static_cast<double>(growlWall + SdlBackend::kToneHeadroom) / 1e9;  // on the wall clock
    const auto found = kiihdytys::bench::find_run(samples, expected - 1.0, tones, length);
    std::vector<double> offsets;
    for (std::size_t i = 0; i < found.at.size(); ++i) {
      if (found.at[i]) offsets.push_back(*found.at[i] - tones[i].startS);
    }
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    double worstError = 0;
    std::string errors;
    for (std::size_t i = 0; i < found.at.size(); ++i) {
      char one[32];
      if (found.at[i]) {
        const double e = (*found.at[i] - tones[i].startS - median) * 1000;
        worstError = std::max(worstError, std::abs(e));
        std::snprintf(one, sizeof one, "%s%+.1f", i ? " " : "", e);
      } else {
        std::snprintf(one, sizeof one, "%s(same pitch)", i ? " " : "");
      }
      errors += one;
    }
    sounded = found.found && found.longestQuietMs <= 5 && worstError <= 10 && offsets.size() >= 10;
    // SDL's disk driver sleeps a buffer's length after writing each, so its clock falls behind
    // the wall clock; the constant holds that as well as the headroom.
    const double slow =
        1 - static_cast<double>(samples.size()) / kiihdytys::bench::kRecordingRate / wallSpan;
    std::printf(
        "  the engines' growl (%zu tones, disk recording): longest gap inside it %.2f ms (target "
        "at most 5); onset of each tone against its game time, after the constant %.1f ms, in "
        "ms: %s; worst %.2f ms (target at most 10): %s\n"
        "    (the constant is the headroom of %.0f ms less what the disk driver's clock, %.2f %% "
        "slower than the wall clock, has lost by then)\n",
        run.growl.size(), found.longestQuietMs,
        (median - expected + tones[0].startS) * 1000 + ms(SdlBackend::kToneHeadroom),
        errors.c_str(), worstError, sounded ? "ok" : "OUT", ms(SdlBackend::kToneHeadroom),
        slow * 100);
  }
  return quick && spaced && painted && sounded && still && onTime ? 0 : 1;
}

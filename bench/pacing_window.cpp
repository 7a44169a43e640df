// The desktop backend's pictures: how many it shows, never more than one a display refresh,
// and how soon a key reaches the window. The game plays on the real SDL backend in whatever
// video driver SDL picks or is told (scripts/pacing.sh runs it on x11 under Xvfb); keys go in
// as SDL key events, as a keyboard's would.
//
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy kiihdytys-pacing-window
//
// In the garage a key is pressed every 0.7 s of wall time, ten times; its latency runs from the
// key event to the first picture shown that differs from the one on the screen when the key
// was pressed. Then the drive-out: the pictures it shows and the shortest gap between two.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using kiihdytys::platform::Framebuffer;
using kiihdytys::platform::Machine;
using kiihdytys::platform::Nanos;
using kiihdytys::platform::SdlBackend;
using kiihdytys::platform::WaitKind;

constexpr Nanos kMs = kiihdytys::platform::kNanosPerMs;

struct Stop {};

void push_key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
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
};

}  // namespace

int main() {
  SdlBackend sdl;
  if (!sdl.open()) return 1;
  Run run;
  constexpr int kKeys = 10;
  constexpr Nanos kKeyGap = 700 * kMs;

  sdl.onPresent = [&](const SdlBackend::PresentSample& p) {
    run.presents.push_back(p.began);
    if (run.waitingForPicture && run.machine->screen().pixels() != run.before) {
      run.latenciesMs.push_back(static_cast<double>(p.shown - run.keyAt) / kMs);
      run.waitingForPicture = false;
    }
  };
  sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
    Machine& m = *run.machine;
    if (p.wall < run.nextKeyAt || run.waitingForPicture) return;
    switch (run.phase) {
      case 0:  // the title: a name and Enter
        push_text("Testi");
        push_key(SDLK_RETURN);
        run.nextKeyAt = p.wall + 1000 * kMs;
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
  };

  // The drive-out's span, from the game's own screen.
  struct Watch : kiihdytys::platform::Backend {
    SdlBackend& sdl;
    Run& run;
    kiihdytys::career::Session* session = nullptr;
    Watch(SdlBackend& s, Run& r) : sdl(s), run(r) {}
    void wait_point(Machine& m, WaitKind kind) override {
      const auto screen = session->screen;
      if (screen == kiihdytys::career::ScreenId::drive_out && run.driveStart < 0) {
        run.driveStart = static_cast<Nanos>(run.presents.size());
      }
      if (screen == kiihdytys::career::ScreenId::ladder_screen && run.driveStart >= 0) {
        run.driveEnd = static_cast<Nanos>(run.presents.size());
        throw Stop{};
      }
      sdl.wait_point(m, kind);
    }
    void time_passed(Machine& m) override { sdl.time_passed(m); }
    void tone_started(const kiihdytys::platform::Tone& t) override { sdl.tone_started(t); }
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
  return quick && spaced ? 0 : 1;
}

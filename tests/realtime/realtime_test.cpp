// The desktop backend keeps the wall clock in step with game time. The game runs on the real SDL
// backend with SDL's dummy video and audio drivers, keys handed to it at its wait points by a
// script, and the wall clock is read as each wait point hands back to the game.
//
// These are the only tests that look at the wall clock, and they run alone (RUN_SERIAL), since
// the machine's load is part of what they measure. What they check, and how they stay fair on a
// busy machine:
// - Every wait point of a 20-second sequence (title, name, garage, dealership, a purchase, the
//   drive-out, the ladder and a short race) is within 5 ms of game time, and the whole
//   sequence drifts by less than 0.5 %. The first 250 ms of game time are left out: the window
//   and the renderer are still settling there. So are the wait points of the idle game polling
//   its way back to the wall clock after a rest, which it must have taken in the idle garage.
// - A run on a machine starved of processor time can miss through no fault of the pacing. A
//   run that misses is tried once more, and in that second run a wait point within 20 ms after
//   this thread waited more than 1 ms for a processor (the kernel's schedstat) is left out;
//   the test fails on a miss anywhere else, on drift, or when more than half the wait points
//   had to be left out.
// - A game that falls behind (slow pictures, a stalled process) catches up by showing fewer
//   pictures: what it computes is the same as on the headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/state_json.h"
#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace kiihdytys::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Step {
  Text key;         // a key press, or
  long waitMs = 0;  // game time passing with no key
};

std::vector<Step> keys(std::string_view key, int times = 1) {
  return std::vector<Step>(static_cast<size_t>(times), Step{Text(key)});
}

// Title, name, the garage left idle, the dealership and the Fiat bought, the drive-out, the
// ladder walked down to the last driver, and the short race against her, reacting once the
// green is on.
std::vector<Step> sequence() {
  std::vector<Step> s;
  for (char ch : std::string("Testi")) s.push_back({Text(1, ch)});
  auto add = [&s](std::vector<Step> more) { s.insert(s.end(), more.begin(), more.end()); };
  add(keys(kKeyEnter));
  s.push_back({{}, 1000});
  add(keys(kKeyDown, 5));
  add(keys(kKeySpace));
  s.push_back({{}, 400});
  add(keys(kKeySpace));
  s.push_back({{}, 600});
  add(keys(kKeyDown));
  add(keys(kKeySpace));
  add(keys(kKeyDown, 12));
  add(keys(kKeySpace, 3));
  s.push_back({{}, 2300});
  add(keys(kKeySpace));
  return s;
}

struct Stop {};

// Hands the game the script's keys, each when it looks at an empty keyboard buffer, as the
// replay tool does, and passes every wait point on to the real backend (or to none). Stops the
// game once `limit` of game time has passed.
class Scripted : public Backend {
 public:
  Scripted(Backend* inner, std::vector<Step> steps, Nanos limit)
      : inner_(inner), steps_(steps.begin(), steps.end()), limit_(limit) {}

  // After each wait point has handed back to the game.
  std::function<void(const Machine&)> afterWaitPoint;

  void wait_point(Machine& m, WaitKind kind) override {
    if (m.now() > limit_) throw Stop{};
    if (kind == WaitKind::Poll && m.keys().empty() && m.now() >= waitUntil_ && !steps_.empty()) {
      const Step step = steps_.front();
      steps_.pop_front();
      if (step.key.empty()) {
        waitUntil_ = m.now() + step.waitMs * kNanosPerMs;
      } else {
        m.keys().push(step.key);
      }
    }
    if (inner_) inner_->wait_point(m, kind);
    if (afterWaitPoint) afterWaitPoint(m);
  }
  void time_passed(Machine& m) override {
    if (inner_) inner_->time_passed(m);
  }
  void tone_started(const Tone& tone) override {
    if (inner_) inner_->tone_started(tone);
  }
  void program_ended(Machine& m) override {
    if (inner_) inner_->program_ended(m);
  }

 private:
  Backend* inner_;
  std::deque<Step> steps_;
  Nanos waitUntil_ = 0;
  Nanos limit_;
};

// What the game computed, to compare runs by.
struct Result {
  std::string state;
  Framebuffer pixels{};
  std::uint32_t randomState = 0;
  Nanos now = 0;
  size_t tones = 0;
};

Result result_of(const career::Session& s) {
  Result r;
  r.state = replay::state_json(s);
  r.pixels = s.machine.screen().pixels();
  r.randomState = s.machine.random().state();
  r.now = s.machine.now();
  r.tones = s.machine.tone_log().size();
  return r;
}

Result play(Backend& backend, Nanos limit, std::function<void(Scripted&)> setUp = {}) {
  Scripted scripted(&backend, sequence(), limit);
  if (setUp) setUp(scripted);
  Machine machine(scripted);
  machine.keep_tone_log(true);
  career::Session session(machine);
  try {
    flow::run_flow(session);
  } catch (const Stop&) {
  }
  return result_of(session);
}

class NoDevices : public Backend {
 public:
  void wait_point(Machine&, WaitKind) override {}
};

class RealTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named explicitly, the backend accepts drivers that show nothing.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

constexpr Nanos kSequence = 20 * kNanosPerSecond;
constexpr Nanos kSettling = 250 * kNanosPerMs;
constexpr Nanos kMostError = 5 * kNanosPerMs;
constexpr double kMostDrift = 0.005;
// A thread that waited this long for a processor was starved by the machine; the pacing is
// not to blame for what follows within kStarvedFor.
constexpr Nanos kStarvation = 1 * kNanosPerMs;
constexpr Nanos kStarvedFor = 20 * kNanosPerMs;

// How long this thread has been runnable but waiting for a processor, in nanoseconds; -1 where
// the kernel does not say.
Nanos run_queue_wait() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (!f) return -1;
  unsigned long long cpu = 0, waited = 0;
  const int fields = std::fscanf(f, "%llu %llu", &cpu, &waited);
  std::fclose(f);
  return fields == 2 ? static_cast<Nanos>(waited) : -1;
}

struct Fidelity {
  Nanos worstError = 0;      // wall clock minus game time, either way, at the worst wait point
  Nanos worstAt = 0;         // game time there
  Nanos worstUnstarved = 0;  // the same, leaving out wait points just after a starvation
  double drift = 0;          // wall time over game time, less 1, over the whole sequence
  long waitPoints = 0;
  long slept = 0;
  long catchingUp = 0;     // wait points of the game catching up after a rest
  long starved = 0;        // wait points just after a starvation
  long starvedMisses = 0;  // those of them beyond kMostError
  std::uint64_t presents = 0;
  int restarts = 0;
  bool holds(bool forgiveStarvation) const {
    const Nanos worst = forgiveStarvation ? worstUnstarved : worstError;
    return worst <= kMostError && std::abs(drift) < kMostDrift && restarts == 0;
  }
};

Fidelity measure() {
  SdlBackend sdl;
  EXPECT_TRUE(sdl.open());
  const Clock::time_point opened = Clock::now();
  Fidelity f;
  bool first = true;
  Nanos firstGame = 0, firstWall = 0, lastGame = 0, lastWall = 0;
  Nanos queueAt = 0, queueWait = run_queue_wait(), starvedUntil = -1;
  sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
    if (p.slept) ++f.slept;
    f.restarts = p.restarts;
  };
  play(sdl, kSequence, [&](Scripted& s) {
    s.afterWaitPoint = [&](const Machine& m) {
      const Nanos game = m.now();
      const Nanos wall =
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - opened).count();
      if (queueWait >= 0 && wall - queueAt >= kNanosPerMs / 2) {
        const Nanos waited = run_queue_wait();
        if (waited - queueWait > kStarvation) starvedUntil = wall + kStarvedFor;
        queueWait = waited;
        queueAt = wall;
      }
      if (game < kSettling) return;
      // Back from a rest of the idle game, it polls its way to the wall clock, as fast as it
      // can, before it takes a key: behind on purpose, for a moment.
      if (sdl.catching_up()) {
        ++f.catchingUp;
        return;
      }
      ++f.waitPoints;
      const Nanos error = std::abs(wall - game);
      if (error > f.worstError) {
        f.worstError = error;
        f.worstAt = game;
      }
      if (wall < starvedUntil) {
        ++f.starved;
        if (error > kMostError) ++f.starvedMisses;
      } else {
        f.worstUnstarved = std::max(f.worstUnstarved, error);
      }
      if (first) {
        firstGame = game;
        firstWall = wall;
        first = false;
      }
      lastGame = game;
      lastWall = wall;
    };
  });
  f.presents = sdl.presents();
  if (lastGame > firstGame) {
    f.drift =
        static_cast<double>(lastWall - firstWall) / static_cast<double>(lastGame - firstGame) - 1.0;
  }
  return f;
}

std::string describe(const Fidelity& f) {
  char text[480];
  std::snprintf(text, sizeof text,
                "worst error %.3f ms at %.3f s of game time (%.3f ms leaving out the %ld wait "
                "points just after a starvation, %ld of them misses), drift %+.4f %%, %ld wait "
                "points (%ld slept, %ld catching up after a rest), %llu pictures shown, %d "
                "restarts after a stall",
                static_cast<double>(f.worstError) / kNanosPerMs,
                static_cast<double>(f.worstAt) / kNanosPerSecond,
                static_cast<double>(f.worstUnstarved) / kNanosPerMs, f.starved, f.starvedMisses,
                f.drift * 100, f.waitPoints, f.slept, f.catchingUp,
                static_cast<unsigned long long>(f.presents), f.restarts);
  return text;
}

TEST_F(RealTime, TheWallClockFollowsGameTime) {
  Fidelity f = measure();
  std::printf("first run: %s\n", describe(f).c_str());
  bool forgive = false;
  if (!f.holds(false)) {
    // A machine too busy to run this thread for a few milliseconds says nothing about the
    // pacing: a second run, in which what follows a starvation is left out.
    f = measure();
    std::printf("second run: %s\n", describe(f).c_str());
    forgive = true;
  }
  RecordProperty("worst_error_us", static_cast<int>(f.worstError / 1000));
  RecordProperty("drift_ppm", static_cast<int>(std::lround(f.drift * 1e6)));
  EXPECT_LE(forgive ? f.worstUnstarved : f.worstError, kMostError) << describe(f);
  // So busy a machine that most of the run is left out measures nothing.
  if (forgive) {
    EXPECT_LT(f.starved, f.waitPoints / 2) << describe(f);
  }
  EXPECT_LT(std::abs(f.drift), kMostDrift) << describe(f);
  EXPECT_EQ(f.restarts, 0) << describe(f);
  EXPECT_GT(f.slept, 0) << "the game is far ahead of any processor; it must have slept";
  EXPECT_GT(f.catchingUp, 0) << "the garage left idle for a second rests";
}

// Slow pictures (40 ms each) and one stall of 1.2 s: the game falls behind, shows fewer
// pictures and catches up, and what it computes is what the headless machine computes.
TEST_F(RealTime, AGameBehindTheClockShowsFewerPicturesAndComputesTheSame) {
  constexpr Nanos kShort = 8 * kNanosPerSecond;
  NoDevices none;
  const Result headless = play(none, kShort);

  SdlBackend sdl;
  ASSERT_TRUE(sdl.open());
  const Clock::time_point opened = Clock::now();
  sdl.onPresent = [](const SdlBackend::PresentSample&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  };
  bool stalled = false;
  int restarts = 0;
  sdl.onWaitPoint = [&](const SdlBackend::PaceSample& p) {
    restarts = p.restarts;
    if (!stalled && p.game > 3 * kNanosPerSecond) {
      stalled = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
  };
  Nanos lagAtEnd = 0;
  const Result slow = play(sdl, kShort, [&](Scripted& s) {
    s.afterWaitPoint = [&](const Machine& m) {
      lagAtEnd =
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - opened).count() -
          m.now();
    };
  });

  EXPECT_EQ(slow.state, headless.state);
  EXPECT_TRUE(slow.pixels == headless.pixels) << "the last picture differs";
  EXPECT_EQ(slow.randomState, headless.randomState);
  EXPECT_EQ(slow.now, headless.now);
  EXPECT_EQ(slow.tones, headless.tones);
  EXPECT_TRUE(stalled);
  EXPECT_EQ(restarts, 1) << "a stall of more than a second starts the reckoning afresh";
  EXPECT_GT(sdl.presents(), 0u);
  // Behind, a picture goes out only every 100 ms, so the game gains on the wall clock: at the
  // end it is well within a few pictures of it (the stall itself was forgiven).
  EXPECT_LT(lagAtEnd - 1200 * kNanosPerMs, 300 * kNanosPerMs)
      << "lag at the end " << static_cast<double>(lagAtEnd) / kNanosPerMs << " ms";
}

}  // namespace
}  // namespace kiihdytys::platform

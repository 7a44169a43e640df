// How fast the headless machine plays the game: the counter x_real_time is game time played
// over wall time taken. The tests, the replay tool and the fuzzer all run at this pace.
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/replay/replay.h"
#include "career/session.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "racing/long_race.h"

namespace {

using kiihdytys::platform::kNanosPerSecond;

void report(benchmark::State& state, double gameSeconds) {
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

struct RaceOver {};

// A long race from its set-up to the result: a new Fiat 127 rated 0.5 held at 800 revs
// against Uljas Nopa, some 47 s of game time of roadside posts, status lines and pauses.
void BM_LongRace(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    kiihdytys::platform::HeadlessBackend backend;
    kiihdytys::platform::Machine machine(backend);
    kiihdytys::career::Session session(machine);
    kiihdytys::racing::LongRace race(session);
    auto& g = session.state;
    g.playerName = "Testi";
    g.carName = "Fiat 127";
    g.carColor = 4;
    g.engineLevel = g.carbLevel = 1;
    g.gearboxLevel = 1;
    g.fuel = 40;
    g.money = 9000;
    g.rivalName = "Uljas Nopa";
    g.rivalPace = 0.4f;
    g.stake = 100;
    session.screen = kiihdytys::career::ScreenId::long_race;
    race.set_up();
    g.rating = 0.5f;
    race.minRevs = *kiihdytys::racing::min_revs(g.rating);
    race.revs = 800;
    // Where the 47 Down presses from 3600 to those revs leave the car.
    g.carY = 47 * g.rating;
    // The race's own looks at the keyboard find it empty; the result's wait for a key ends it.
    backend.onIdle = [&](kiihdytys::platform::Machine&) {
      if (race.distanceLeft < 1) throw RaceOver{};
    };
    try {
      while (!race.step()) {
      }
    } catch (const RaceOver&) {
    }
    gameSeconds += static_cast<double>(machine.now()) / kNanosPerSecond;
  }
  report(state, gameSeconds);
}
BENCHMARK(BM_LongRace)->UseRealTime()->Unit(benchmark::kMillisecond);

std::optional<kiihdytys::replay::Script> load_script(const char* name, std::string& error) {
  std::ifstream in(std::string(KIIHDYTYS_BENCH_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    error = std::string("cannot read ") + name;
    return std::nullopt;
  }
  return kiihdytys::replay::parse_script(text.str(), error);
}

double time_ms(const std::string& json) {
  const size_t at = json.find("\"time_ms\": ");
  return at == std::string::npos ? 0 : std::stod(json.substr(at + 11));
}

// An observer that looks at nothing: with it the replay's waits make every look at the
// keyboard a wait point, as under the monkey's and the fuzzer's career checks.
class Watcher : public kiihdytys::replay::Observer {};

// A replay script played whole, as the replay tool plays it; with `expect`, the final record
// must hold it, so that a script that has gone astray is not timed.
void replay(benchmark::State& state, const char* name, const char* expect = nullptr,
            kiihdytys::replay::Observer* observer = nullptr) {
  std::string error;
  const auto script = load_script(name, error);
  if (!script) {
    state.SkipWithError(error.c_str());
    return;
  }
  double gameSeconds = 0;
  for (auto _ : state) {
    const kiihdytys::replay::Outcome outcome = kiihdytys::replay::run_script(*script, observer);
    if (expect && outcome.stateJson.find(expect) == std::string::npos) {
      state.SkipWithError((std::string(name) + " did not end with " + expect).c_str());
      return;
    }
    gameSeconds += time_ms(outcome.stateJson) / 1000;
  }
  report(state, gameSeconds);
}

// Ten minutes of game time in the garage with nothing pressed: the replay's wait lets its idle
// looks go by in runs.
void BM_GarageIdle(benchmark::State& state) {
  replay(state, "idle_garage.txt");
}
BENCHMARK(BM_GarageIdle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with every look a wait point.
void BM_GarageIdleWatched(benchmark::State& state) {
  Watcher watcher;
  replay(state, "idle_garage.txt", nullptr, &watcher);
}
BENCHMARK(BM_GarageIdleWatched)->UseRealTime()->Unit(benchmark::kMillisecond);

// A whole career (career.txt): a purchase, parts and a lightening, the long race, the short
// race and the championship.
void BM_Career(benchmark::State& state) {
  replay(state, "career.txt", "\"shortTitles\": 1,");
}
BENCHMARK(BM_Career)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

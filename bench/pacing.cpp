// The game's pace in game time: each sequence a player feels, played on the headless machine
// from the title screen or from a fixed record, measured with the machine's clock and set
// against the range it should fall in. Prints a table; exits 1 when a row is out of range.
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "career/rating.h"
#include "career/session.h"
#include "flow/flow.h"
#include "platform/costs.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/typematic.h"
#include "racing/championship.h"
#include "racing/long_race.h"

namespace {

using kiihdytys::career::ScreenId;
using kiihdytys::career::Session;
using kiihdytys::platform::CostTally;
using kiihdytys::platform::kKeyDown;
using kiihdytys::platform::kKeyEnter;
using kiihdytys::platform::kKeySpace;
using kiihdytys::platform::Machine;
using kiihdytys::platform::Nanos;
using kiihdytys::platform::Text;
using kiihdytys::platform::Tone;
using kiihdytys::platform::WaitKind;

constexpr double kSecond = static_cast<double>(kiihdytys::platform::kNanosPerSecond);

struct Done {};
struct Stalled {};

// A headless machine that hands the game keys from a queue whenever it looks at an empty
// buffer, and lets a sequence watch every wait point and tone.
class Probe : public kiihdytys::platform::Backend {
 public:
  std::deque<Text> keys;
  // Called at a poll that finds the buffer empty with no queued key left.
  std::function<void(Machine&)> onIdle;
  std::function<void(Machine&, WaitKind)> onWait;
  std::function<void(const Tone&)> onTone;

  void wait_point(Machine& m, WaitKind kind) override {
    // An hour of game time is far beyond any sequence measured here.
    if (m.now() > 3600 * kiihdytys::platform::kNanosPerSecond) throw Stalled{};
    if (onWait) onWait(m, kind);
    if (kind != WaitKind::Poll || !m.keys().empty()) return;
    if (!keys.empty()) {
      m.keys().push(keys.front());
      keys.pop_front();
    } else if (onIdle) {
      onIdle(m);
    }
  }
  void tone_started(const Tone& tone) override {
    if (onTone) onTone(tone);
  }

  void feed(std::initializer_list<std::string_view> ks) {
    for (std::string_view k : ks) keys.emplace_back(k);
  }
  void feed(std::string_view key, int times) {
    for (int i = 0; i < times; ++i) keys.emplace_back(key);
  }
};

struct Rig {
  Probe probe;
  Machine machine{probe};
  Session session{machine};

  // Runs the flow from the session's screen until a sequence throws Done.
  void run() {
    try {
      kiihdytys::flow::run_flow(session);
    } catch (const Done&) {
    }
  }
};

CostTally minus(const CostTally& a, const CostTally& b) {
  return {a.counts - b.counts,         a.polls - b.polls,           a.characters - b.characters,
          a.scrolls - b.scrolls,       a.clears - b.clears,         a.points - b.points,
          a.lines - b.lines,           a.circles - b.circles,       a.fills - b.fills,
          a.linePixels - b.linePixels, a.fillPixels - b.fillPixels, a.toneWait - b.toneWait};
}

struct Row {
  std::string sequence;
  double value;  // seconds, or what unit says
  double low, high;
  std::string unit = "s";
  CostTally tally{};
  std::string note;
};

std::vector<Row> rows;

// A span of game time with what was charged in it.
struct Span {
  Nanos start = -1, end = -1;
  CostTally startTally{}, endTally{};
  void open(const Machine& m) {
    start = m.now();
    startTally = m.tally();
  }
  void close(const Machine& m) {
    end = m.now();
    endTally = m.tally();
  }
  double seconds() const { return static_cast<double>(end - start) / kSecond; }
  CostTally tally() const { return minus(endTally, startTally); }
};

void add(std::string sequence, const Span& span, double low, double high, std::string note = {}) {
  rows.push_back(
      {std::move(sequence), span.seconds(), low, high, "s", span.tally(), std::move(note)});
}

// A new career with the cheapest car, bought in the dealership, standing in the garage with
// the marker on "- Lahde Kisoihin -".
void new_fiat(Probe& p) {
  p.feed({"T", "e", "s", "t", "i", kKeyEnter});
  p.feed(kKeyDown, 5);
  p.feed({kKeySpace, kKeySpace, kKeyDown});
}

// The drive-out in a new Fiat, or in the Lamborghini with the items it comes with: the most
// drawing a drive-out does.
void drive_out(bool lamborghini) {
  Rig r;
  new_fiat(r.probe);
  Span span;
  r.probe.onIdle = [&](Machine& m) {
    if (span.start < 0) {
      if (lamborghini) {
        auto& g = r.session.state;
        g.carName = "Lamborghini Diablo";
        g.windowSticker = 1;
        g.airIntakes = 1;
        g.tuneFlag6 = 2;
      }
      span.open(m);
      m.keys().push(std::string(kKeySpace));
    } else if (r.session.screen == ScreenId::ladder_screen) {
      span.close(m);
      throw Done{};
    }
  };
  r.run();
  add(lamborghini ? "drive-out from the garage to the ladder, Lamborghini Diablo"
                  : "drive-out from the garage to the ladder",
      span, 1.5, 3);
}

// The same drive-out as the replay tool plays it: the game time the script has reached, with
// and without the key that starts it.
void drive_out_replayed() {
  const std::string before = "type Testi\nkey Enter\nkey Down x5\nkey Space\nkey Space\nkey Down\n";
  auto time_ms = [](const std::string& text) {
    std::string error;
    const auto script = kiihdytys::replay::parse_script(text, error);
    if (!script) return -1.0;
    const std::string json = kiihdytys::replay::run_script(*script).stateJson;
    const size_t at = json.find("\"time_ms\": ");
    return at == std::string::npos ? -1.0 : std::stod(json.substr(at + 11));
  };
  const double ms = time_ms(before + "key Space\n") - time_ms(before);
  rows.push_back({"drive-out from the garage to the ladder, as a replay script", ms / 1000, 1.5, 3,
                  "s", CostTally{}, "to the millisecond"});
}

// The short race from the ready screen: a key starts the lights, and the player reacts at
// the first look at the keyboard after the green. Records each red light (from the tone that
// lights it to the next one) and the race from the green to the result.
struct DragRace {
  std::vector<Span> lights;
  Span race;
};

// With a rating, the car is given it on the ladder, after the entry check has computed its
// own.
DragRace drag_race(Rig& r, std::optional<float> rating = std::nullopt) {
  DragRace d;
  enum class Phase { Before, Lights, Green, Racing } phase = Phase::Before;
  r.probe.onWait = [&](Machine&, WaitKind) {
    if (rating && r.session.screen == ScreenId::ladder_screen) r.session.state.rating = *rating;
  };
  r.probe.onTone = [&](const Tone& t) {
    if (phase != Phase::Lights) return;
    // A tone starts when it sounds, which may be after the call that asked for it.
    if (t.freqHz == 600) {
      if (!d.lights.empty()) {
        d.lights.back().close(r.machine);
        d.lights.back().end = t.start;
      }
      d.lights.emplace_back().open(r.machine);
      d.lights.back().start = t.start;
    } else if (t.freqHz == 900) {
      d.lights.back().close(r.machine);
      d.lights.back().end = t.start;
      d.race.open(r.machine);
      d.race.start = t.start;
      phase = Phase::Green;
    }
  };
  r.probe.onIdle = [&](Machine& m) {
    switch (phase) {
      case Phase::Before:
        // The ready screen: the key that starts the lights.
        phase = Phase::Lights;
        m.keys().push(std::string(kKeySpace));
        return;
      case Phase::Lights:
        return;  // a key now would jump the lights
      case Phase::Green:
        phase = Phase::Racing;
        m.keys().push(std::string(kKeySpace));
        return;
      case Phase::Racing:
        d.race.close(m);
        throw Done{};
    }
  };
  r.run();
  return d;
}

void short_race(const char* rival, int ladderDowns, std::optional<float> rating, double low,
                double high) {
  Rig r;
  new_fiat(r.probe);
  r.probe.feed({kKeySpace});
  r.probe.feed(kKeyDown, ladderDowns);
  r.probe.feed({kKeySpace, kKeySpace});
  const DragRace d = drag_race(r, rating);
  char car[64];
  if (rating) {
    std::snprintf(car, sizeof car, "rating %.3f", static_cast<double>(*rating));
  } else {
    std::snprintf(car, sizeof car, "new Fiat 127");
  }
  for (size_t i = 0; i < d.lights.size(); ++i) {
    add("red start light " + std::to_string(i + 1) + ", " + car + " v " + rival, d.lights[i], 0.4,
        0.9);
  }
  add(std::string("short race GO to finish, ") + car + " v " + rival, d.race, low, high);
}

void short_races() {
  short_race("Mutkalan Veera", 12, std::nullopt, 12, 35);
  short_race("Aarni Lumikallo", 0, 2.155f, 1.5, 4);
}

// The best car a player can build: every part and tuning at its best, an empty tank, and the
// body items that push it on down the strip.
void best_car(kiihdytys::career::GameState& g) {
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.turboLevel = 7;
  g.exhaustLevel = 10;
  g.camLevel = 5;
  g.headLevel = 5;
  g.weightCuts = 5;
  g.coolerLevel = 4;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = g.tuneFlag6 = 1;
  g.fuel = 0;
  g.airIntakes = 2;
  g.bodyKit = 5;
  kiihdytys::career::compute_rating(g);
}

// One short race of the best car against the top driver, after `idles` idle looks at the
// keyboard in the garage (each draws a random number, so the race draws others). The player
// presses a key `reactionMs` after "GO !" appears, or, with keyAfterSteps 0 or more, at the look
// at the keyboard that follows that many of the rival's steps.
struct TopRace {
  bool won = false;
  bool betterStart = false;  // the rival's start die gave it the better start
  Span setUp;                // from the Space that chooses the short race to "GO !"
  Span lights;               // from the key that starts the lights to "GO !"
  Span race;                 // from "GO !" to the line
  Span firstSteps;           // from "GO !" to the look at the keyboard after kRivalSteps steps
};

// The rival's steps before the player's key that the best car still makes up for against the
// rival's ordinary start (top_races checks it): a key that comes after them is too late.
constexpr int kRivalSteps = 5;

TopRace top_race(int idles, double reactionMs, int keyAfterSteps = -1) {
  Rig r;
  new_fiat(r.probe);
  TopRace t;
  enum class Phase { Garage, ToRace, Ready, Lights, Green, Racing } phase = Phase::Garage;
  int idled = 0;
  int spaces = 0;
  int greenPolls = 0;
  r.probe.onTone = [&](const Tone& tone) {
    if (phase == Phase::Lights && tone.freqHz == 900) phase = Phase::Green;
  };
  r.probe.onWait = [&](Machine& m, WaitKind kind) {
    auto& g = r.session.state;
    // The tank is emptied once the drive-out, which needs fuel, is over.
    if (r.session.screen == ScreenId::ladder_screen && g.fuel != 0) best_car(g);
    if (phase != Phase::Green || kind != WaitKind::Poll) {
      if (phase == Phase::Racing && t.race.end < 0 && (g.carY > 180 || g.rivalY > 180)) {
        t.race.close(m);
      }
      return;
    }
    // "GO !" is printed after the green's tone; the first look at the keyboard shows it.
    if (++greenPolls == 1) {
      t.setUp.close(m);
      t.lights.close(m);
      t.race.open(m);
      t.betterStart = g.rivalPace > 2.6f;
    }
    if (greenPolls == kRivalSteps + 1) {
      t.firstSteps = t.race;
      t.firstSteps.close(m);
    }
  };
  r.probe.onIdle = [&](Machine& m) {
    auto& g = r.session.state;
    switch (phase) {
      case Phase::Garage:
        if (idled++ < idles) return;
        best_car(g);
        g.fuel = 1;
        phase = Phase::ToRace;
        [[fallthrough]];
      case Phase::ToRace:
        // The drive-out, the top driver on the ladder, the short race.
        if (++spaces == 3) {
          t.setUp.open(m);
          phase = Phase::Ready;
        }
        m.keys().push(std::string(kKeySpace));
        return;
      case Phase::Ready:
        t.lights.open(m);
        phase = Phase::Lights;
        m.keys().push(std::string(kKeySpace));
        return;
      case Phase::Lights:
        return;
      case Phase::Green:
        if (keyAfterSteps >= 0 ? greenPolls <= keyAfterSteps
                               : m.now() - t.race.start < static_cast<Nanos>(reactionMs * 1e6)) {
          return;
        }
        phase = Phase::Racing;
        m.keys().push(std::string(kKeySpace));
        return;
      case Phase::Racing:
        // A win counts the title before its result waits for a key.
        t.won = g.shortTitles > 0;
        throw Done{};
    }
  };
  r.run();
  return t;
}

// The positions of the random generator the top races are played from: this many idle looks
// at the keyboard in the garage apart.
constexpr int kTopRacePositions = 10;
constexpr int kIdlesApart = 7;

// What the trade-offs below the table are worked out from.
struct TopRaceFacts {
  TopRace setUp;                             // the race with the longest set-up
  Span firstSteps;                           // the shortest
  int ordinarySteps = -1, betterSteps = -1;  // the most rival steps a win allows, each start
};
TopRaceFacts topFacts;
Span trophyPasses;

// The most steps of the rival before the key that still win in every position with the start
// asked for (-1: not even a key at "GO !").
int steps_that_win(bool betterStart) {
  int most = -1;
  for (int steps = 0; steps <= 3 * kRivalSteps; ++steps) {
    for (int i = 0; i < kTopRacePositions; ++i) {
      const TopRace t = top_race(i * kIdlesApart, 0, steps);
      if (t.betterStart == betterStart && !t.won) return most;
    }
    most = steps;
  }
  return most;
}

// The best car against the top driver from ten positions of the random generator, for
// reactions around a person's: the wins, and how many of the races the rival started better.
void top_races() {
  TopRace slowest;
  std::printf(
      "The best car (rating 2.155, air intakes 2, body kit 5) v Aarni Lumikallo, key after"
      " \"GO !\",\n%d positions of the random generator (%d idle garage polls apart):\n",
      kTopRacePositions, kIdlesApart);
  std::printf("  %-9s %-6s %s\n", "reaction", "wins",
              "(rival's ordinary starts won, better starts won)");
  for (int reaction : {200, 250, 300, 350}) {
    int wins = 0, ordinary = 0, ordinaryWins = 0, betterWins = 0;
    for (int i = 0; i < kTopRacePositions; ++i) {
      const TopRace t = top_race(i * kIdlesApart, reaction);
      wins += t.won;
      if (t.betterStart) {
        betterWins += t.won;
      } else {
        ++ordinary;
        ordinaryWins += t.won;
      }
      if (t.setUp.seconds() > topFacts.setUp.setUp.seconds()) topFacts.setUp = t;
      if (topFacts.firstSteps.start < 0 || t.firstSteps.seconds() < topFacts.firstSteps.seconds()) {
        topFacts.firstSteps = t.firstSteps;
      }
      if (reaction == 300 && t.race.seconds() > slowest.race.seconds()) slowest = t;
    }
    std::printf("  %3d ms    %2d/%-3d (%d/%d, %d/%d)\n", reaction, wins, kTopRacePositions,
                ordinaryWins, ordinary, betterWins, kTopRacePositions - ordinary);
  }
  std::printf("\n");
  topFacts.ordinarySteps = steps_that_win(false);
  topFacts.betterSteps = steps_that_win(true);
  add("short race GO to finish, best car v Aarni Lumikallo, reacting in 300 ms", slowest.race, 1.5,
      5);
}

// Where the ranges squeeze the top race and the strip's set-up, and what was chosen.
void print_trade_offs() {
  namespace c = kiihdytys::platform::costs;
  const double kMs = 1e3;
  std::printf("\nTrade-offs:\n");
  const TopRaceFacts& f = topFacts;
  char better[64] = "none: the better start wins even against a key at \"GO !\"";
  if (f.betterSteps >= 0) std::snprintf(better, sizeof better, "%d", f.betterSteps);
  std::printf(
      "- The best car beats the rival's ordinary start if the rival has taken at most %d steps"
      " when\n  the key comes (its better start: %s);\n  those steps depend on no cost, their"
      " time does.\n",
      f.ordinarySteps, better);
  if (f.ordinarySteps != kRivalSteps) {
    std::printf("  (kRivalSteps is %d: set it to %d)\n", kRivalSteps, f.ordinarySteps);
  }
  const CostTally steps = f.firstSteps.tally();
  const double stepsCounts = static_cast<double>(steps.counts * c::kCount) / kSecond;
  std::printf(
      "  The first %d take %.1f ms at the least (%.1f ms of it counted loops): a key within that"
      " wins.\n",
      kRivalSteps, f.firstSteps.seconds() * kMs, stepsCounts * kMs);
  // The trophy's pass is mostly a counted loop: the count that keeps it at 40 px/s.
  const CostTally trophy = trophyPasses.tally();
  const double trophyOther =
      trophyPasses.seconds() - static_cast<double>(trophy.counts * c::kCount) / kSecond;
  const double slowest = 400 * std::sqrt(2.0) / 40;
  const double count40 = (slowest - trophyOther) / static_cast<double>(trophy.counts) * kSecond;
  std::printf(
      "  A count of %.2f us (now %.2f) keeps the trophy at 40 px/s; with it those steps take"
      " %.1f ms.\n  The drive-out, drawn like the rival's steps, holds the drawing down (at"
      " most 3 s).\n  Chosen: the race won at 300 ms, the trophy a little slower than 40 px/s.\n",
      count40 / 1e3, static_cast<double>(c::kCount) / 1e3,
      (f.firstSteps.seconds() -
       static_cast<double>(steps.counts) * (static_cast<double>(c::kCount) - count40) / kSecond) *
          kMs);
  const Span& s = f.setUp.setUp;
  const CostTally t = s.tally();
  // The engines' start, played twice: fifteen tones of 11.3 ticks in all.
  const double engineTones = 2 * 11.3 / kiihdytys::platform::kTicksPerSecond;
  std::printf(
      "- The strip's set-up, from Space on the race type to \"GO !\", best car: %.2f s (asked: at"
      " most 1.5 s):\n  the lights %.2f s, tones waited for %.2f s, drawing and printing the rest"
      " (fill pixels\n  %.2f s). Four lights at the 0.4 s their range allows at the least and the"
      " engines' tones\n  (%.2f s) alone take %.2f s: 1.5 s is out of reach. Chosen: the ranges.\n",
      s.seconds(), f.setUp.lights.seconds(), static_cast<double>(t.toneWait) / kSecond,
      static_cast<double>(t.fillPixels * c::kFillPixel) / kSecond, engineTones,
      4 * 0.4 + engineTones);
}

// Down held in the dealership from its first row, then let go: the cursor's steps while held
// and after the release, each counted once its redraw is done. With the PC's typematic, or with
// a desktop's repeat (660 ms, then 25 a second) passed straight into the buffer, as the port
// once did. The list has 21 steps to its end.
struct HeldSteps {
  int held = 0, after = 0;
};

HeldSteps held_down(bool typematic, Nanos heldFor) {
  constexpr Nanos kMs = kiihdytys::platform::kNanosPerMs;
  Rig r;
  auto& g = r.session.state;
  g.money = 9000;
  g.cursorRow = 2;
  g.cursorColumn = 2;
  kiihdytys::platform::Typematic keyboard;
  Nanos start = -1;
  Nanos nextRepeat = 660 * kMs;
  bool released = false;
  int row = g.cursorRow;
  HeldSteps steps;
  r.probe.onWait = [&](Machine& m, WaitKind kind) {
    if (start < 0) {
      if (kind != WaitKind::Poll || !m.keys().empty()) return;
      start = m.now();
      if (typematic) {
        keyboard.press(m.keys(), 0, kKeyDown, m.now());
      } else {
        m.keys().push(kKeyDown);
      }
    }
    const Nanos t = m.now() - start;
    if (!released && t >= heldFor) {
      released = true;
      if (typematic) keyboard.release(m.keys(), 0);
    }
    if (typematic) {
      keyboard.tick(m.keys(), m.now());
    } else {
      for (; !released && t >= nextRepeat; nextRepeat += 40 * kMs) m.keys().push(kKeyDown);
    }
    if (g.cursorRow != row) {
      row = g.cursorRow;
      ++(released ? steps.after : steps.held);
    }
    if (t > heldFor + 2 * kiihdytys::platform::kNanosPerSecond) throw Done{};
  };
  r.session.screen = ScreenId::dealership_screen;
  r.run();
  return steps;
}

void held_keys() {
  constexpr Nanos kMs = kiihdytys::platform::kNanosPerMs;
  const HeldSteps pc = held_down(true, 2000 * kMs);
  // Held shorter, so that the cursor does not reach the end of the list.
  const HeldSteps shortPc = held_down(true, 1200 * kMs);
  const HeldSteps desktop = held_down(false, 1200 * kMs);
  char note[160];
  std::snprintf(note, sizeof note,
                "%d while held; held 1.2 s: %d and %d, with the desktop's 25/s passed in: %d"
                " and %d",
                pc.held, shortPc.held, shortPc.after, desktop.held, desktop.after);
  rows.push_back({"cursor steps after releasing Down held 2 s in the dealership", 1.0 * pc.after, 0,
                  1, "", CostTally{}, note});
}

void trophy() {
  Rig r;
  auto& g = r.session.state;
  g.playerName = "Testi";
  g.stake = 5000;
  constexpr int kPasses = 400;
  int polls = 0;
  Span span;
  r.probe.onWait = [&](Machine& m, WaitKind kind) {
    if (kind != WaitKind::Poll) return;
    // One look at the keyboard a pass; the first pass is left out.
    if (++polls == 2) span.open(m);
    if (polls == 2 + kPasses) {
      span.close(m);
      m.keys().push("q");
    }
  };
  r.session.screen = ScreenId::short_race;
  kiihdytys::racing::championship_screen(r.session);
  // One pixel across and one down a pass: along its path the cup moves the diagonal's 1.41.
  const double perSecond = kPasses / span.seconds();
  // Slower than the 40 px/s first asked: the count that lets the top race be won
  // (print_trade_offs).
  Row row{"championship trophy, speed along its diagonal path",
          perSecond * std::sqrt(2.0),
          35,
          120,
          "px/s",
          span.tally(),
          ""};
  char note[64];
  std::snprintf(note, sizeof note, "%.1f px/s across and as much down", perSecond);
  row.note = note;
  rows.push_back(row);
  trophyPasses = span;
}

// A long race from its set-up against the given rival, the car given `rating` and held at
// `revs` from the first step, standing where the Down presses to those revs would have left it.
struct LongRig {
  Rig r;
  kiihdytys::racing::LongRace race{r.session};

  LongRig(float rating, float revs, const char* rival, float pace) {
    auto& g = r.session.state;
    g.playerName = "Testi";
    g.carName = "Fiat 127";
    g.carColor = 4;
    g.engineLevel = g.carbLevel = 1;
    g.gearboxLevel = 1;
    g.fuel = 40;
    g.money = 9000;
    g.rivalName = rival;
    g.rivalPace = pace;
    g.stake = 100;
    r.session.screen = ScreenId::long_race;
    race.set_up();
    g.rating = rating;
    race.minRevs = *kiihdytys::racing::min_revs(rating);
    race.revs = revs;
    const int downs = static_cast<int>(std::ceil((3600 - revs) / (rating * 120)));
    g.carY = static_cast<float>(downs) * rating;
  }

  // Steps until the race hands over to another screen.
  void run() {
    try {
      while (!race.step()) {
      }
    } catch (const Done&) {
    }
  }
};

void long_race(float rating, float revs, const char* rival, float pace, double low, double high) {
  LongRig l(rating, revs, rival, pace);
  Span span;
  span.open(l.r.machine);
  l.r.probe.onIdle = [&](Machine& m) {
    if (l.race.distanceLeft >= 1) return;  // the race's own look at the keyboard
    span.close(m);
    throw Done{};
  };
  l.run();
  char name[96];
  std::snprintf(name, sizeof name, "long race, rating %g held at revs %g v %s, to the result",
                static_cast<double>(rating), static_cast<double>(revs), rival);
  add(name, span, low, high);
}

// One step of a race held at revs 300 against the same step with the car standing: two races
// played alike up to that step, one of them given revs 3600 for it. Summed over a few steps
// along the race.
void long_steps() {
  Span moving, standing;
  CostTally standingTally{};
  double movingSeconds = 0, standingSeconds = 0;
  for (int settle : {100, 250, 400, 550, 700}) {
    for (bool stand : {false, true}) {
      LongRig l(1.5f, 300, "Ilo Verho", 1.2f);
      for (int i = 0; i < settle; ++i) l.race.step();
      if (stand) l.race.revs = 3600;
      Span span;
      span.open(l.r.machine);
      l.race.step();
      span.close(l.r.machine);
      (stand ? standingSeconds : movingSeconds) += span.seconds();
      if (stand) standingTally = span.tally();
    }
  }
  char note[96];
  std::snprintf(note, sizeof note, "%.1f ms standing, %.1f ms at revs 300",
                standingSeconds / 5 * 1000, movingSeconds / 5 * 1000);
  rows.push_back({"long race step standing (revs 3600) / step at revs 300, rating 1.5",
                  standingSeconds / movingSeconds, 1.5, 1e9, "x", standingTally, note});
}

// A collision with the rival level with the car: its fire drawn on the player's car when the
// engine has no durability left, or on the rival's when the rival has none. Timed from the
// collision's tone: the engine's fire to its message, the rival's to the race's next pause.
void fires() {
  for (bool engine : {true, false}) {
    LongRig l(1.5f, 300, "Ilo Verho", 1.2f);
    auto& g = l.r.session.state;
    for (int i = 0; i < 100; ++i) l.race.step();
    l.race.revs = 0;  // the step's own pause counts nothing
    if (engine) {
      l.race.durability = 1;
    } else {
      l.race.rivalDurability = 1;
    }
    g.rivalX = static_cast<float>(g.carX);
    g.rivalY = g.carY;
    Span span;
    int countsSinceCrash = 0;
    l.r.probe.onTone = [&](const Tone& t) {
      if (t.freqHz == 45 && span.start < 0) {
        span.open(l.r.machine);
        span.start = t.start;
      }
    };
    l.r.probe.onWait = [&](Machine& m, WaitKind kind) {
      // The fire's pause, then the step's.
      if (!engine && span.start >= 0 && kind == WaitKind::Count && ++countsSinceCrash == 2) {
        span.close(m);
        throw Done{};
      }
    };
    l.r.probe.onIdle = [&](Machine& m) {
      if (engine && span.start >= 0) {
        span.close(m);
        throw Done{};
      }
    };
    l.run();
    if (engine) {
      add("engine-failure fire, from the collision to its message", span, 0.5, 4);
    } else {
      add("rival-crash fire with its pause, from the collision", span, 0.3, 2);
    }
  }
}

bool charged(const CostTally& t) {
  return t.counts + t.polls + t.characters + t.scrolls + t.clears + t.points + t.lines + t.circles +
             t.fills + t.toneWait >
         0;
}

double seconds_of(const CostTally& t) {
  namespace c = kiihdytys::platform::costs;
  return static_cast<double>(t.counts * c::kCount + t.polls * c::kPoll +
                             t.characters * c::kCharacter + t.scrolls * c::kScroll +
                             t.clears * c::kClear + t.points * c::kPoint + t.lines * c::kLine +
                             t.circles * c::kCircle + t.fills * c::kFill +
                             t.linePixels * c::kLinePixel + t.fillPixels * c::kFillPixel) /
         kSecond;
}

// Returns whether every row is in its range.
bool print_table(bool tallies) {
  std::printf("%-66s %9s  %-15s\n", "sequence", "measured", "target");
  bool allIn = true;
  for (const Row& r : rows) {
    const bool in = r.value >= r.low && r.value <= r.high;
    allIn = allIn && in;
    char target[32];
    if (r.high >= 1e9) {
      std::snprintf(target, sizeof target, "at least %g%s", r.low, r.unit.c_str());
    } else {
      std::snprintf(target, sizeof target, "%g - %g %s", r.low, r.high, r.unit.c_str());
    }
    std::printf("%-66s %8.3f%-2s %-15s %s%s%s\n", r.sequence.c_str(), r.value,
                r.unit == "px/s" ? "" : r.unit.c_str(), target, in ? "ok" : "OUT",
                r.note.empty() ? "" : "  ", r.note.c_str());
  }
  std::printf("\nWhere the game time went, in seconds (a row's share of it):\n");
  std::printf("%-66s %7s %7s %7s %7s %7s %7s %7s\n", "sequence", "counts", "polls", "print",
              "clear", "set-up", "pixels", "tones");
  namespace c = kiihdytys::platform::costs;
  for (const Row& r : rows) {
    const CostTally& t = r.tally;
    if (!charged(t)) continue;
    auto s = [](Nanos ns) { return static_cast<double>(ns) / kSecond; };
    std::printf(
        "%-66s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f\n", r.sequence.c_str(),
        s(t.counts * c::kCount), s(t.polls * c::kPoll),
        s(t.characters * c::kCharacter + t.scrolls * c::kScroll), s(t.clears * c::kClear),
        s(t.points * c::kPoint + t.lines * c::kLine + t.circles * c::kCircle + t.fills * c::kFill),
        s(t.linePixels * c::kLinePixel + t.fillPixels * c::kFillPixel), s(t.toneWait));
  }
  if (tallies) {
    // What each row charged for, to try other costs against: its seconds are these counts
    // times the costs, plus the tone waits.
    std::printf(
        "\nsequence|counts|polls|characters|scrolls|clears|points|lines|circles|fills|"
        "linePixels|fillPixels|toneWaitSeconds|otherSeconds\n");
    for (const Row& r : rows) {
      const CostTally& t = r.tally;
      std::printf(
          "%s|%lld|%lld|%lld|%lld|%lld|%lld|%lld|%lld|%lld|%lld|%lld|%.6f|%.6f\n",
          r.sequence.c_str(), static_cast<long long>(t.counts), static_cast<long long>(t.polls),
          static_cast<long long>(t.characters), static_cast<long long>(t.scrolls),
          static_cast<long long>(t.clears), static_cast<long long>(t.points),
          static_cast<long long>(t.lines), static_cast<long long>(t.circles),
          static_cast<long long>(t.fills), static_cast<long long>(t.linePixels),
          static_cast<long long>(t.fillPixels), static_cast<double>(t.toneWait) / kSecond,
          r.unit == "s" ? r.value - seconds_of(t) - static_cast<double>(t.toneWait) / kSecond
                        : 0.0);
    }
  }
  std::printf("\n%s\n", allIn ? "Every row is in range." : "Some rows are out of range.");
  return allIn;
}

// The costs the figures below follow from, so that a printed table says what it was made with.
void print_costs() {
  namespace c = kiihdytys::platform::costs;
  auto us = [](Nanos ns) { return static_cast<double>(ns) / 1000.0; };
  std::printf(
      "Costs in game time (src/platform/costs.h): count %g us, poll %g us, character %g us,\n"
      "  scroll %g us, clear %g us, point %g us, line %g us, circle %g us, fill %g us,\n"
      "  line pixel %g us, fill pixel %g us\n\n",
      us(c::kCount), us(c::kPoll), us(c::kCharacter), us(c::kScroll), us(c::kClear), us(c::kPoint),
      us(c::kLine), us(c::kCircle), us(c::kFill), us(c::kLinePixel), us(c::kFillPixel));
}

}  // namespace

int main(int argc, char** argv) {
  const bool tallies = argc > 1 && std::string(argv[1]) == "--tallies";
  print_costs();
  drive_out(false);
  drive_out_replayed();
  drive_out(true);
  short_races();
  top_races();
  held_keys();
  trophy();
  long_race(0.5f, 800, "Uljas Nopa", 0.4f, 30, 90);
  long_race(1.5f, 300, "Ilo Verho", 1.2f, 15, 45);
  long_steps();
  fires();
  const bool allIn = print_table(tallies);
  print_trade_offs();
  return allIn ? 0 : 1;
}

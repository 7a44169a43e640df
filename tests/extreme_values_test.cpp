// Record values that no screen of the game produces but a replay script can set: every field at
// its type's ends and just outside the range the game keeps it in, played through the screens
// that read it. Nothing may read or write outside a table, and the game must keep looking at the
// keyboard; what it shows for such values is its own business.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "career/rating.h"
#include "career/state_fields.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/fixture.h"
#include "support/monkey.h"

namespace kiihdytys {
namespace {

using career::GameState;
using career::ScreenId;
using platform::Nanos;

// The value of a `set` line put into the record as the replay tool puts it.
void apply(const testing::ExtremeValue& v, GameState& g) {
  if (auto p = std::get_if<std::int16_t GameState::*>(&v.field->member)) {
    g.*(*p) = static_cast<std::int16_t>(std::stoi(v.text));
  } else if (auto q = std::get_if<float GameState::*>(&v.field->member)) {
    g.*(*q) = std::strtof(v.text.c_str(), nullptr);
  } else {
    g.*std::get<platform::Text GameState::*>(v.field->member) = platform::utf8_to_cp437(v.text);
  }
}

// A key and the game time to let pass after the key before it; a start key waits for the start
// lights' green as well.
struct Press {
  std::string_view key;
  int afterMs = 0;
  bool atGreen = false;
};

// Where a value is set: the screen first shown and the record's markers for it, then the keys
// that make the screen read the record again (moves redraw it), choose, and go on from there.
struct Stop {
  const char* name;
  ScreenId screen;
  std::int16_t markerY;
  std::int16_t cursorRow;
  std::int16_t cursorColumn;
  std::vector<Press> keys;
  // Where the stop waits for keys with the record as the game keeps it.
  std::vector<ScreenId> passes;
};

using platform::kKeyDown, platform::kKeyLeft, platform::kKeyRight, platform::kKeySpace,
    platform::kKeyUp, platform::kKeyF1;

// The short race from the race-type screen: the lights started, the start after the green, the
// result closed.
const std::vector<Press> kShortRace = {{kKeySpace}, {"k"}, {"k", 0, true}, {"k", 30000}, {"k"}};

std::vector<Stop> stops() {
  using S = ScreenId;
  std::vector<Stop> out = {
      {"garage",
       S::garage_screen,
       60,
       0,
       0,
       {{kKeySpace}, {kKeyDown}, {kKeyUp}},
       {S::garage_screen}},
      {"paint",
       S::garage_screen,
       90,
       0,
       0,
       {{kKeySpace}, {kKeyUp}, {kKeyRight}, {kKeyLeft}, {kKeyDown}, {kKeySpace}},
       {S::garage_screen, S::paint_screen}},
      {"appearance",
       S::appearance_shop,
       45,
       0,
       0,
       {{kKeySpace}, {kKeyDown}, {kKeySpace}, {kKeyUp}, {kKeyDown}, {kKeySpace}},
       {S::appearance_shop}},
      {"sponsor accepted",
       S::sponsor_screen,
       5,
       8,
       0,
       {{kKeyDown}, {kKeyUp}, {kKeySpace}, {"k"}},
       {S::sponsor_screen, S::garage_screen}},
      {"sponsor cancelled",
       S::sponsor_screen,
       14,
       10,
       0,
       {{kKeyUp}, {kKeyDown}, {kKeySpace}},
       {S::sponsor_screen, S::garage_screen}},
      {"technology",
       S::technology_screen,
       45,
       15,
       0,
       {{kKeySpace}, {kKeyUp}, {kKeySpace}, {kKeyDown}, {kKeySpace}},
       {S::technology_screen, S::catalogue_screen}},
      {"dealership",
       S::dealership_screen,
       45,
       8,
       2,
       {{kKeyUp}, {kKeyDown}, {kKeyRight}, {kKeyLeft}, {kKeySpace}},
       {S::dealership_screen, S::garage_screen}},
      {"sale",
       S::sale_screen,
       120,
       10,
       44,
       {{kKeyDown}, {kKeyUp}, {kKeySpace}},
       {S::sale_screen, S::garage_screen}},
      {"drive-out and ladder",
       S::garage_screen,
       135,
       0,
       0,
       {{kKeySpace}, {"k"}, {kKeyUp}, {kKeyDown}, {kKeySpace}, {"k"}, {kKeyDown}, {kKeySpace}},
       {S::garage_screen, S::ladder_screen, S::race_type_screen, S::long_race}},
      {"short race",
       S::race_type_screen,
       45,
       0,
       0,
       kShortRace,
       {S::race_type_screen, S::short_race, S::garage_screen}},
      {"long race",
       S::race_type_screen,
       45,
       0,
       0,
       {{kKeyDown}, {kKeySpace}},
       {S::race_type_screen, S::long_race}},
      {"championship",
       S::championship_screen,
       45,
       0,
       0,
       {{"k"}, {"k"}},
       {S::championship_screen, S::garage_screen}},
      {"completion", S::completion_screen, 45, 0, 0, {}, {}},
  };
  for (std::int16_t row = 8; row <= 16; ++row) {
    if (row == 15) continue;  // the lightening line opens no page
    out.push_back({"catalogue page",
                   S::catalogue_screen,
                   45,
                   row,
                   0,
                   {{kKeyUp}, {kKeyDown}, {kKeySpace}},
                   {S::catalogue_screen, S::technology_screen}});
  }
  // Thirty steps down the road, then the steering, the brake and the horn.
  Stop& longRace = out[10];
  for (int i = 0; i < 30; ++i) longRace.keys.push_back({kKeyDown});
  for (std::string_view k : {kKeyRight, kKeyRight, kKeyLeft, kKeyUp, kKeyF1, kKeyDown}) {
    longRace.keys.push_back({k});
  }
  return out;
}

// A tuned car with a sponsor's name but no contract, against the last driver of the ladder.
void fit_career(GameState& g) {
  g.playerName = "Testi";
  g.money = 20000;
  g.fuel = 30;
  g.carName = "Fiat 127";
  g.carColor = 4;
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.exhaustLevel = 5;
  g.turboLevel = 3;
  g.coolerLevel = 2;
  g.headLevel = g.camLevel = 2;
  g.bodyKit = 3;
  g.sponsorName = "Shell";
  g.rivalName = "Mutkalan Veera";
  g.stake = 100;
  g.rivalPace = 0.2f;
  g.carX = 300;
  g.carY = 10;
  career::compute_rating(g);  // as the race entry leaves it
}

// Game time a stop may take at most: the long race's thirty steps and the short race's lights
// and result take a fraction of it; a screen that stops looking at the keyboard runs into it at
// its next wait point. (A loop without any wait point would hold the test itself.)
constexpr Nanos kStopLimit = 15 * 60 * platform::kNanosPerSecond;

struct Outcome {
  bool hung = false;
  ScreenId last = ScreenId::start_up;
  std::set<ScreenId> seen;  // where the game waited for a key
  std::string roundTrip;    // the first snapshot that did not read back, and why
};

// Plays a stop with the value set where the screen first waits for a key, as a replay's `set`
// line would, then the stop's keys, each when the game asks for one and its time has come.
Outcome play(const Stop& stop, const testing::ExtremeValue* value) {
  testing::Rig rig;
  fit_career(rig.g);
  rig.g.markerY = stop.markerY;
  rig.g.cursorRow = stop.cursorRow;
  rig.g.cursorColumn = stop.cursorColumn;
  rig.session.entry.typeRow = 8;
  rig.backend.timeLimit = kStopLimit;
  rig.machine.keep_tone_log(true);
  bool set = false;
  size_t next = 0;
  Nanos last = 0;
  Outcome o;
  rig.backend.onIdle = [&](platform::Machine& m) {
    o.seen.insert(rig.session.screen);
    if (!set) {
      set = true;
      if (value) apply(*value, rig.g);
      last = m.now();
    }
    if (next == stop.keys.size()) throw platform::OutOfInput{};
    const Press& p = stop.keys[next];
    if (m.now() < last + p.afterMs * platform::kNanosPerMs) return;
    if (p.atGreen) {
      const auto& tones = m.tone_log();
      const bool green = !tones.empty() && tones.back().freqHz == 900 && tones.back().start >= last;
      // A screen before the lights (a sponsor's notice) took the key meant for them: after a
      // while the start key goes in all the same.
      if (!green && m.now() < last + 10 * platform::kNanosPerSecond) return;
    }
    m.keys().push(p.key);
    last = m.now();
    ++next;
  };
  // Every snapshot reads back as it was, or is refused for a value outside the kept ranges.
  rig.session.keepCareer = [&](const career::Snapshot& k) {
    const auto fault = testing::round_trip_fault(k, value != nullptr);
    if (fault && o.roundTrip.empty()) o.roundTrip = *fault;
  };
  try {
    o.last = rig.run_from(stop.screen);
  } catch (const platform::TimeLimitReached&) {
    o.hung = true;
    o.last = rig.session.screen;
  }
  return o;
}

// The stops themselves, with the career as the game keeps it, get where they are meant to.
TEST(ExtremeValues, EveryStopPlaysItsScreensWithAnOrdinaryCareer) {
  for (const Stop& stop : stops()) {
    const Outcome o = play(stop, nullptr);
    EXPECT_FALSE(o.hung) << stop.name;
    EXPECT_EQ(o.roundTrip, "") << stop.name;
    for (ScreenId id : stop.passes) {
      EXPECT_TRUE(o.seen.count(id)) << stop.name << " never waited in " << career::screen_name(id);
    }
  }
}

// Every field at its type's ends and one step outside its range on either side, every text
// empty and long. The catalogue pages' cursor and the sponsor number are taken as indexes: the
// sanitized build sees a read outside their tables.
TEST(ExtremeValues, NoFieldValueCrashesOrHangsAnyScreen) {
  const std::vector<Stop> all = stops();
  std::set<std::string_view> fields;
  for (const testing::ExtremeValue& v : testing::extreme_values()) {
    fields.insert(v.field->name);
    for (const Stop& stop : all) {
      const Outcome o = play(stop, &v);
      EXPECT_FALSE(o.hung) << stop.name << " with " << v.field->name << " " << v.text
                           << ": still running after " << kStopLimit / platform::kNanosPerSecond
                           << " s of game time, in " << career::screen_name(o.last);
      EXPECT_EQ(o.roundTrip, "") << stop.name << " with " << v.field->name << " " << v.text;
    }
  }
  EXPECT_EQ(fields.size(), career::state_fields().size()) << "every field of the record";
}

}  // namespace
}  // namespace kiihdytys

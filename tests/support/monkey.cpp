#include "support/monkey.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "app/careers/kept_career.h"
#include "career/state_fields.h"
#include "shops/car_models.h"
#include "shops/catalogues.h"
#include "shops/sale.h"

namespace kiihdytys::testing {
namespace {

using career::GameState;
using career::ScreenId;
using platform::Nanos;

// Every field with a range of its own, and the range.
struct Range {
  std::string_view field;
  int lowest;
  int highest;
};
constexpr std::array<Range, 27> kRanges = {{
    {"engineLevel", 0, 9},   {"gearboxLevel", 0, 8}, {"carbLevel", 0, 10},
    {"exhaustLevel", 0, 10}, {"turboLevel", 0, 7},   {"coolerLevel", 0, 4},
    {"headLevel", 0, 5},     {"camLevel", 0, 5},     {"weightCuts", 0, 5},
    {"tuneFlag1", 0, 1},     {"tuneFlag2", 0, 1},    {"tuneFlag3", 0, 1},
    {"tuneFlag4", 0, 1},     {"tuneFlag5", 0, 1},    {"tuneFlag6", 0, 2},
    {"bodyKit", 0, 5},       {"frontLips", 0, 2},    {"tintedWindows", 0, 1},
    {"sunroof", 0, 1},       {"doubleLights", 0, 1}, {"windowSticker", 0, 1},
    {"airIntakes", 0, 2},    {"stripes", 0, 1},      {"carColor", 0, 15},
    {"shortTitles", 0, 100}, {"longTitles", 0, 100}, {"sponsorPay", 0, 32767},
}};

// What the appearance shop sells its eight items for.
constexpr std::array<int, 8> kBodyPrices = {450, 80, 60, 300, 400, 100, 350, 300};
constexpr int kFuelPrice = 7;
constexpr int kPaintPrice = 800;
constexpr int kLighteningPrice = 500;
constexpr int kChampionCarPrice = 20000;
constexpr int kRivalCrashReward = 20;
constexpr int kMostChangesAtOnce = 3;

std::string number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// ---- The checker -------------------------------------------------------------------------

CareerChecker::Prices CareerChecker::prices_of(const GameState& g) {
  Prices p;
  p.stake = g.stake;
  p.sponsorPay = g.sponsorPay;
  return p;
}

namespace {

// The amounts by which money may move on a screen, given the record's prices there. Between
// two looks at the record the money may move by up to three of them (a race's stake and the
// championship's car price come without a wait between), each held at the purse's ends.
void legal_amounts(ScreenId screen, std::int16_t stake, std::int16_t sponsorPay, int saleOffer,
                   int carAtCursor, std::vector<int>& out) {
  switch (screen) {
    case ScreenId::garage_screen:
      out.push_back(-kFuelPrice);
      out.push_back(-kPaintPrice);
      break;
    case ScreenId::appearance_shop:
      for (int price : kBodyPrices) out.push_back(-price);
      break;
    case ScreenId::technology_screen:
      out.push_back(-kLighteningPrice);
      break;
    case ScreenId::catalogue_screen:
      for (const shops::Page& page : shops::pages()) {
        for (const shops::PageItem& item : page.items) out.push_back(-item.charged);
      }
      break;
    case ScreenId::dealership_screen:
      if (carAtCursor != 0) out.push_back(-carAtCursor);
      break;
    case ScreenId::sale_screen:
      out.push_back(saleOffer);
      break;
    case ScreenId::short_race:
      out.push_back(sponsorPay);
      out.push_back(stake);
      out.push_back(-stake);
      out.push_back(static_cast<int>(std::floor(static_cast<float>(stake) / 2.0f)));
      break;
    case ScreenId::long_race:
      out.push_back(stake);
      out.push_back(-stake);
      out.push_back(kRivalCrashReward);
      break;
    case ScreenId::championship_screen:
      out.push_back(kChampionCarPrice);
      break;
    default:
      break;
  }
}

int held(long money) {
  return static_cast<int>(std::clamp(money, -32768L, 32767L));
}

bool reachable(int from, int to, const std::vector<int>& amounts) {
  std::unordered_set<int> now = {from};
  for (int step = 0; step < kMostChangesAtOnce; ++step) {
    std::unordered_set<int> next;
    for (int m : now) {
      for (int a : amounts) {
        const int after = held(static_cast<long>(m) + a);
        if (after == to) return true;
        next.insert(after);
      }
    }
    now = std::move(next);
  }
  return false;
}

// The record's values that a screen's amounts are built from, at the moment they count: the
// sale's offer and the car under the dealership's cursor are read where those screens wait.
int sale_offer_on(ScreenId screen, const GameState& g) {
  return screen == ScreenId::sale_screen ? shops::sale_offer(g) : 0;
}
int car_on(ScreenId screen, const GameState& g) {
  if (screen != ScreenId::dealership_screen) return 0;
  const shops::CarModel* car = shops::car_model_at(g.cursorRow, g.cursorColumn);
  return car ? car->amount : 0;
}

}  // namespace

void CareerChecker::fail(const std::string& what) const {
  throw CareerFault{what, line_};
}

void CareerChecker::settle_money(const career::Session& s) {
  const GameState& g = s.state;
  if (g.money != money_) {
    std::vector<int> amounts;
    legal_amounts(lastScreen_, lastPrices_.stake, lastPrices_.sponsorPay, lastPrices_.saleOffer,
                  lastPrices_.carAtCursor, amounts);
    legal_amounts(s.screen, g.stake, g.sponsorPay, sale_offer_on(s.screen, g), car_on(s.screen, g),
                  amounts);
    if (lastScreen_ == ScreenId::sale_screen || s.screen == ScreenId::sale_screen) {
      amounts.insert(amounts.end(), saleOffers_.begin(), saleOffers_.end());
    }
    if (!reachable(money_, g.money, amounts)) {
      std::string list;
      for (int a : amounts) {
        list += ' ';
        list += std::to_string(a);
      }
      fail("money went from " + std::to_string(money_) + " to " + std::to_string(g.money) +
           " between " + std::string(career::screen_name(lastScreen_)) + " and " +
           std::string(career::screen_name(s.screen)) +
           ", which is no sum of up to three of:" + (list.empty() ? " (none)" : list));
    }
    money_ = g.money;
  }
  if (s.screen == ScreenId::sale_screen) {
    if (lastScreen_ != ScreenId::sale_screen) saleOffers_.clear();
    saleOffers_.insert(shops::sale_offer(g));
  }
  if (s.screen != lastScreen_) {
    lastScreen_ = s.screen;
    screens_.insert(s.screen);
  }
  lastPrices_ = prices_of(g);
  // Read only where they count, so that the garage's fast polling stays cheap.
  lastPrices_.saleOffer = static_cast<std::int16_t>(sale_offer_on(s.screen, g));
  lastPrices_.carAtCursor = car_on(s.screen, g);
}

std::optional<std::string> round_trip_fault(const career::Snapshot& s, bool extremes) {
  // Wall-clock times of their own, so that they cannot hide a field that does not come back.
  const keeping::KeptCareer kept{s, 1766577600, 1766577661};
  std::string why;
  const auto back = keeping::read_kept_career(keeping::kept_career_json(kept), why);
  if (!back) {
    const bool outsideRanges = why.find(", outside ") != std::string::npos ||
                               why.find("not a finite") != std::string::npos ||
                               why.find("characters long, more than") != std::string::npos;
    if (extremes && outsideRanges) return std::nullopt;
    return "the career kept here does not read back: " + why;
  }
  const career::Snapshot& b = back->snapshot;
  for (const career::StateField& f : career::state_fields()) {
    bool same = true;
    if (auto p = std::get_if<std::int16_t GameState::*>(&f.member))
      same = s.state.*(*p) == b.state.*(*p);
    if (auto q = std::get_if<float GameState::*>(&f.member)) same = s.state.*(*q) == b.state.*(*q);
    if (auto t = std::get_if<platform::Text GameState::*>(&f.member)) {
      same = s.state.*(*t) == b.state.*(*t);
    }
    if (!same) return "the career kept here reads back with another " + std::string(f.name);
  }
  if (s.randomState != b.randomState || s.randomDraws != b.randomDraws) {
    return "the career kept here reads back with another random generator";
  }
  if (s.posts.postX != b.posts.postX || s.posts.postY != b.posts.postY) {
    return "the career kept here reads back with other roadside posts";
  }
  if (s.entry.ladderRow != b.entry.ladderRow || s.entry.typeRow != b.entry.typeRow) {
    return "the career kept here reads back with other entry markers";
  }
  if (back->startedAt != kept.startedAt || back->savedAt != kept.savedAt) {
    return "the career kept here reads back with other dates";
  }
  return std::nullopt;
}

void CareerChecker::snapshot(const career::Snapshot& s) {
  if (const std::optional<std::string> fault = round_trip_fault(s, extremes_)) fail(*fault);
}

void CareerChecker::wait_point(const career::Session& s, platform::WaitKind kind) {
  const Nanos now = s.machine.now();
  if (!started_) {
    started_ = true;
    money_ = s.state.money;
    lastScreen_ = s.screen;
    screens_.insert(s.screen);
    lastPoll_ = now;
  }
  settle_money(s);
  const Nanos gap = now - lastPoll_;
  longestGap_ = std::max(longestGap_, gap);
  if (gap > limits_.pollGap) {
    fail("the keyboard was not looked at for " + number(static_cast<double>(gap) / 1e9) +
         " s of game time, in " + std::string(career::screen_name(s.screen)));
  }
  if (kind == platform::WaitKind::Poll) lastPoll_ = now;
  if (limits_.gameTime > 0 && now > limits_.gameTime) throw BudgetSpent{};
}

std::optional<std::string> CareerChecker::record_fault(const career::Session& s) const {
  const GameState& g = s.state;
  for (const Range& r : kRanges) {
    const career::StateField* f = career::find_state_field(r.field);
    double v = 0;
    if (auto p = std::get_if<std::int16_t GameState::*>(&f->member)) v = g.*(*p);
    if (auto q = std::get_if<float GameState::*>(&f->member)) v = g.*(*q);
    if (!(v >= r.lowest && v <= r.highest && v == std::floor(v))) {
      return std::string(r.field) + " is " + number(v) + ", outside " + std::to_string(r.lowest) +
             ".." + std::to_string(r.highest);
    }
  }
  if (!(g.fuel <= 60.0f)) return "fuel is " + number(g.fuel) + ", more than the tank holds";
  if (s.screen == ScreenId::garage_screen && !(g.fuel >= 0.0f && g.fuel == std::floor(g.fuel))) {
    return "fuel is " + number(g.fuel) + " in the garage";
  }
  if (g.owns_car()) {
    const bool known = std::any_of(shops::carModels.begin(), shops::carModels.end(),
                                   [&](const shops::CarModel& m) { return g.carName == m.name; });
    if (!known) return "carName is '" + g.carName + "', which the dealership never sold";
  }
  return std::nullopt;
}

void CareerChecker::check_record(const career::Session& s) {
  if (beyondRanges_) return;
  if (std::optional<std::string> fault = record_fault(s)) fail(*fault);
}

void CareerChecker::command(const career::Session& s, const replay::Command& c) {
  line_ = c.line;
  ++commands_;
  if (!started_) wait_point(s, platform::WaitKind::Poll);
  if (c.kind == replay::Command::Kind::Set) {
    // The script's own doing, not the game's.
    money_ = s.state.money;
    if (record_fault(s)) beyondRanges_ = true;
    for (const ExtremeValue& v : extreme_values()) {
      if (v.field->name == c.field && v.text == c.value) extremes_ = true;
    }
  }
  settle_money(s);
  check_record(s);
  if (c.kind == replay::Command::Kind::Key && c.key == platform::kKeySpace &&
      s.screen == ScreenId::race_type_screen && s.entry.typeRow == 9) {
    longRaceChosen_ = true;
  }
}

void CareerChecker::finished(const career::Session& s) {
  if (!started_) return;
  settle_money(s);
  check_record(s);
}

// ---- Extreme values ----------------------------------------------------------------------

namespace {

// The range the game keeps each number of the record in; for the positions and markers, the
// range the screens move them in.
struct Keeps {
  std::string_view field;
  double lowest;
  double highest;
};
constexpr Keeps kKeeps[] = {
    {"money", -32768, 32767}, {"fuel", 0, 60},         {"carColor", 0, 15},
    {"rating", 0, 3},         {"engineLevel", 0, 9},   {"gearboxLevel", 0, 8},
    {"carbLevel", 0, 10},     {"exhaustLevel", 0, 10}, {"turboLevel", 0, 7},
    {"coolerLevel", 0, 4},    {"headLevel", 0, 5},     {"camLevel", 0, 5},
    {"weightCuts", 0, 5},     {"tuneFlag1", 0, 1},     {"tuneFlag2", 0, 1},
    {"tuneFlag3", 0, 1},      {"tuneFlag4", 0, 1},     {"tuneFlag5", 0, 1},
    {"tuneFlag6", 0, 2},      {"bodyKit", 0, 5},       {"frontLips", 0, 2},
    {"tintedWindows", 0, 1},  {"sunroof", 0, 1},       {"doubleLights", 0, 1},
    {"windowSticker", 0, 1},  {"airIntakes", 0, 2},    {"stripes", 0, 1},
    {"sponsorPay", 0, 500},   {"sponsorBonus", 0, 14}, {"longTitles", 0, 100},
    {"shortTitles", 0, 100},  {"stake", 50, 10000},    {"rivalPace", 0, 3},
    {"markerY", 1, 165},      {"cursorRow", 2, 23},    {"cursorColumn", 0, 44},
    {"carX", -115, 300},      {"carY", -500, 3000},    {"figureX", 0, 600},
    {"figureY", 1, 310},      {"rivalX", -45, 180},    {"rivalY", -500, 3000},
    {"rivalColor", 1, 15},    {"rivalLook", 0, 290},
};

std::string real_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // reads back exactly
  return buf;
}

}  // namespace

const std::vector<ExtremeValue>& extreme_values() {
  static const std::vector<ExtremeValue> values = [] {
    std::vector<ExtremeValue> out;
    // A long text: letters the code page has in its upper half, and a line's worth over and over.
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Äö»░ x-Åé!";
    for (const career::StateField& f : career::state_fields()) {
      if (std::holds_alternative<platform::Text GameState::*>(f.member)) {
        out.push_back({&f, ""});
        out.push_back({&f, longText});
        continue;
      }
      const auto keeps = std::find_if(std::begin(kKeeps), std::end(kKeeps),
                                      [&](const Keeps& k) { return k.field == f.name; });
      if (keeps == std::end(kKeeps)) continue;
      if (std::holds_alternative<std::int16_t GameState::*>(f.member)) {
        out.push_back({&f, "-32768"});
        out.push_back({&f, "32767"});
        for (int v : {static_cast<int>(keeps->lowest) - 1, static_cast<int>(keeps->highest) + 1}) {
          if (v > -32768 && v < 32767) out.push_back({&f, std::to_string(v)});
        }
      } else {
        for (float v : {-FLT_MAX, FLT_MAX, static_cast<float>(keeps->lowest - 1),
                        static_cast<float>(keeps->highest + 1)}) {
          out.push_back({&f, real_text(v)});
        }
      }
    }
    return out;
  }();
  return values;
}

// ---- Scripts -----------------------------------------------------------------------------

std::string MonkeyScript::text(int upToLine) const {
  std::string out;
  const size_t n =
      upToLine > 0 ? std::min(lines.size(), static_cast<size_t>(upToLine)) : lines.size();
  for (size_t i = 0; i < n; ++i) out += lines[i] + "\n";
  return out;
}

namespace {

// splitmix64: small, fast and the same everywhere.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// Characters for names and typed text: letters of code page 437 and letters it lacks, control
// characters, and a blank (the space bar).
constexpr std::array<std::string_view, 40> kTyped = {
    "a", "k", "P", "z",  "Q", "0", "7",  "-",    ".",    "!",        "?", "'", "\"", "#",
    "*", "/", "@", "_",  "ä", "ö", "å",  "Ä",    "Ö",    "Å",        "é", "ü", "ß",  "½",
    "€", "ř", "ł", "日", "😀", " ", "\t", "\x01", "\x7f", "\xc2\xa0", "»", "░",
};
// Of those, the ones a `key` line can press on their own: a single code page 437 character.
constexpr std::array<std::string_view, 16> kKeyChars = {
    "a", "q", "Z", "0", "9", "-", "!", "#", "ä", "ö", "å", "Ö", "é", "ü", "½", "»",
};

class Writer {
 public:
  explicit Writer(MonkeyScript& script) : s_(script) {}
  void key(std::string_view name, int times = 1) {
    if (times <= 0) return;
    std::string line = "key " + std::string(name);
    if (times > 1) line += " x" + std::to_string(times);
    s_.lines.push_back(line);
  }
  void type(const std::string& text) {
    if (!text.empty()) s_.lines.push_back("type " + text);
  }
  void wait(int ms) { s_.lines.push_back("wait " + std::to_string(ms)); }
  void set(std::string_view field, const std::string& value) {
    s_.lines.push_back("set " + std::string(field) + " " + value);
  }
  void comment(const std::string& text) { s_.lines.push_back("# " + text); }
  void extreme(size_t pick) {
    const std::vector<ExtremeValue>& values = extreme_values();
    const ExtremeValue& v = values[pick % values.size()];
    set(v.field->name, v.text);
  }

 private:
  MonkeyScript& s_;
};

std::string typed_text(Dice& d, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += kTyped[static_cast<size_t>(d.below(kTyped.size()))];
  // A `type` line keeps its blanks, but a blank or tab at its very end reads badly.
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

// A record set up on top of the new career, in every field's range: money up to the purse's
// top, a car of the dealership with its own parts or the best there is, looks, a sponsor, a
// title already held (so that the next one ends the game).
bool set_up(Dice& d, Writer& w) {
  w.comment("a career set up");
  const int purse = d.below(4);
  w.set("money", std::to_string(purse == 0   ? d.between(5001, 32767)
                                : purse == 1 ? d.between(32000, 32767)
                                : purse == 2 ? d.between(0, 1200)
                                             : d.between(8000, 20000)));
  bool best = false;
  if (d.chance(80)) {
    const shops::CarModel& car = shops::carModels[static_cast<size_t>(d.below(36))];
    w.set("carName", car.name);
    w.set("carColor", std::to_string(d.between(0, 15)));
    best = d.chance(50);
    w.set("engineLevel", std::to_string(best ? 9 : static_cast<int>(car.engine)));
    w.set("gearboxLevel", std::to_string(best ? 8 : car.gearbox));
    w.set("carbLevel", std::to_string(best ? 10 : static_cast<int>(car.carb)));
    w.set("exhaustLevel", std::to_string(best ? 10 : static_cast<int>(car.exhaust)));
    w.set("turboLevel", std::to_string(best ? 7 : static_cast<int>(car.turbo)));
    w.set("coolerLevel", std::to_string(best ? 4 : static_cast<int>(car.cooler)));
    w.set("headLevel", std::to_string(best ? 5 : static_cast<int>(car.head)));
    w.set("camLevel", std::to_string(best ? 5 : static_cast<int>(car.cam)));
    w.set("bodyKit", std::to_string(best ? 5 : car.bodyKit));
    if (best) {
      // The best there is: fast enough to beat the top driver with a quick start.
      w.set("weightCuts", "5");
      for (const char* flag : {"tuneFlag1", "tuneFlag2", "tuneFlag3", "tuneFlag4", "tuneFlag5"}) {
        w.set(flag, "1");
      }
      w.set("tuneFlag6", std::to_string(d.between(1, 2)));
      w.set("airIntakes", std::to_string(d.between(0, 2)));
      w.set("frontLips", std::to_string(d.between(0, 2)));
    }
    w.set("fuel", std::to_string(best ? d.between(1, 12) : d.between(0, 60)));
  }
  if (!best && d.chance(40)) {
    w.set("sponsorPay", std::to_string(d.between(52, 600)));
    w.set("sponsorName", "Mobil 1");
  }
  if (d.chance(25)) w.set(d.chance(50) ? "shortTitles" : "longTitles", "1");
  return best;
}

// One random press of any key the game knows; Esc seldom, since in the garage it ends the run.
void any_key(Dice& d, Writer& w) {
  static constexpr std::array<std::string_view, 16> kNamed = {
      "Space", "Space", "Space", "Space", "Up",    "Up",        "Up", "Down",
      "Down",  "Down",  "Left",  "Right", "Enter", "Backspace", "F1", "Right",
  };
  // The keys a PC sends that mean nothing of their own: they still end messages and start
  // the lights.
  static constexpr std::array<std::string_view, 16> kOthers = {
      "Tab", "F2",  "F3",   "F4",  "F5",   "F6",   "F7",  "F8",
      "F9",  "F10", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
  };
  const int pick = d.below(100);
  if (pick == 0 && d.chance(35)) {
    w.key("Esc");
  } else if (pick < 14) {
    w.key(kKeyChars[static_cast<size_t>(d.below(kKeyChars.size()))]);
  } else if (pick < 17) {
    w.key(kOthers[static_cast<size_t>(d.below(kOthers.size()))]);
  } else {
    w.key(kNamed[static_cast<size_t>(d.below(kNamed.size()))]);
  }
}

// The garage's entry n (0..6) from wherever the marker is.
void garage_entry(Writer& w, int n) {
  w.key("Up", 8);
  w.key("Down", n);
  w.key("Space");
}

void ladder_pick(Dice& d, Writer& w) {
  w.key("Up", 13);
  const int roll = d.below(100);
  w.key("Down", roll < 30 ? 12 : roll < 50 ? 0 : d.between(0, 13));
  w.key("Space");
}

void race_type(Dice& d, Writer& w) {
  const int roll = d.below(100);
  w.key("Down", roll < 45 ? 0 : roll < 85 ? 1 : 2);
  w.key("Space");
}

// The key that starts the lights, then a key some time later: too soon is a false start.
void start_lights(Dice& d, Writer& w) {
  w.key("Space");
  // The green comes on about 1.6 s after it.
  const int when = d.below(100);
  w.wait(when < 50   ? d.between(1590, 1680)
         : when < 80 ? d.between(1400, 2300)
                     : d.between(0, 3000));
  w.key("Space");
  if (d.chance(70)) w.key("Space");
}

void steer(Dice& d, Writer& w) {
  static constexpr std::array<std::string_view, 6> kDriving = {"Left", "Right", "Up",
                                                               "Down", "Down",  "F1"};
  const int presses = d.between(3, 30);
  for (int i = 0; i < presses; ++i) {
    w.key(kDriving[static_cast<size_t>(d.below(kDriving.size()))]);
    if (d.chance(15)) w.wait(d.between(20, 600));
  }
}

// A go at the title: the top driver, the short race and a start some time after the lights.
void title_attempt(Dice& d, Writer& w, int reactionMs = -1) {
  // Lingering in the garage draws random numbers: every attempt meets other luck.
  w.wait(d.between(1, 400));
  garage_entry(w, 6);
  w.key("Up", 13);
  w.key("Space");
  w.key("Space");
  w.key("Space");
  w.wait(reactionMs >= 0 ? reactionMs : d.between(1400, 2300));
  w.key("Space");
  w.key("Space");
}

// Watches for the green light's tone after the key that starts the lights.
class GreenWatch : public replay::Observer {
 public:
  void command(const career::Session& s, const replay::Command& c) override {
    // The last wait of the probe is the one after the lights' key.
    if (c.kind == replay::Command::Kind::Wait) waitStart_ = s.machine.now();
  }
  void finished(const career::Session& s) override {
    for (const platform::Tone& t : s.machine.tone_log()) {
      if (waitStart_ >= 0 && t.start >= waitStart_ && t.freqHz == 900) {
        greenMs = static_cast<int>((t.start - waitStart_) / platform::kNanosPerMs);
        return;
      }
    }
  }
  int greenMs = -1;

 private:
  Nanos waitStart_ = -1;
};

// A title attempt by a player who watches the lights: the script so far is played up to the
// key that starts them, to see when the green comes (it hangs on the crowd and on what every
// operation costs), and the start follows it within a few milliseconds.
void quick_title_attempt(Dice& d, MonkeyScript& script) {
  Writer w(script);
  const size_t before = script.lines.size();
  Dice probe = d;
  title_attempt(probe, w, 0);
  script.lines.resize(before + 8);  // up to the key that starts the lights
  script.lines.push_back("wait 5000");
  std::string error;
  GreenWatch watch;
  if (const auto parsed = replay::parse_script(script.text(), error)) {
    replay::run_script(*parsed, &watch);
  }
  script.lines.resize(before);
  // The same dice as the probe's, so that the attempt lingers as long as the probe did.
  const int reaction = watch.greenMs >= 0 ? watch.greenMs + probe.between(1, 25) : 1650;
  title_attempt(d, w, reaction);
}

void action(Dice& d, Writer& w) {
  const int roll = d.below(100);
  if (roll < 24) {
    any_key(d, w);
  } else if (roll < 31) {
    garage_entry(w, d.below(7));
  } else if (roll < 33) {
    garage_entry(w, 1);  // a tankful, litre by litre
    w.key("Space", d.between(1, 30));
  } else if (roll < 35) {
    w.key("Up", 21);  // "Myy oma autosi", and yes or no
    w.key("Down", 19);
    w.key("Right");
    w.key("Space");
    w.key(d.chance(70) ? "Up" : "Down");
    w.key("Space");
  } else if (roll < 41) {
    w.key(d.chance(50) ? "Up" : "Down", d.between(1, 12));
    w.key("Space");
  } else if (roll < 46) {
    w.key("Up", 21);  // the dealership's first line
    w.key("Down", d.between(0, 21));
    if (d.chance(50)) w.key(d.chance(80) ? "Right" : "Left");
    w.key("Space");
  } else if (roll < 50) {
    w.key("Up", 9);  // the technology department's first line, then one of its pages
    w.key("Down", d.between(0, 9));
    w.key("Space");
    w.key("Down", d.between(0, 9));
    w.key("Space");
  } else if (roll < 56) {
    ladder_pick(d, w);
  } else if (roll < 61) {
    race_type(d, w);
  } else if (roll < 67) {
    start_lights(d, w);
  } else if (roll < 70) {
    title_attempt(d, w);
  } else if (roll < 78) {
    // A day at the races: out of the garage, a driver, a race and its keys.
    garage_entry(w, 6);
    ladder_pick(d, w);
    race_type(d, w);
    if (d.chance(50)) {
      start_lights(d, w);
    } else {
      steer(d, w);
    }
  } else if (roll < 83) {
    steer(d, w);
  } else if (roll < 87) {
    w.type(typed_text(d, d.between(1, 12)));
  } else if (roll < 97) {
    w.wait(d.between(1, 700));
  } else {
    w.wait(d.between(2000, 20000));  // a long pause
  }
}

}  // namespace

MonkeyScript monkey_script(std::uint64_t seed, int actions, bool extremes) {
  MonkeyScript script;
  Writer w(script);
  Dice d(seed * 0x2545F4914F6CDD1Dull + 1);
  Dice extreme(seed ^ 0x5DEECE66Dull);
  w.comment("monkey seed " + std::to_string(seed));
  // The name line: empty, short, the row's full width or more, with letters the code page has
  // and has not, control characters and corrections.
  const int shape = d.below(100);
  const int length = shape < 10 ? 0 : shape < 80 ? d.between(1, 12) : d.between(55, 75);
  std::string name = typed_text(d, length);
  if (d.chance(20) && !name.empty()) {
    w.type(name);
    w.key("Backspace", d.between(1, 4));
    name = typed_text(d, d.between(0, 4));
  }
  w.type(name);
  w.key("Enter");
  // The best car goes for the title at once, before the stream sells it or loses the purse.
  if (d.chance(45) && set_up(d, w)) quick_title_attempt(d, script);
  for (int i = 0; i < actions; ++i) {
    if (extremes && extreme.chance(8)) w.extreme(static_cast<size_t>(extreme.next()));
    action(d, w);
  }
  return script;
}

MonkeyScript script_from_bytes(std::span<const std::uint8_t> bytes) {
  MonkeyScript script;
  Writer w(script);
  if (bytes.empty()) return script;
  // The first byte: a career from the title screen, or one set up from that byte's dice.
  if (bytes[0] >= 160) {
    w.type("Fuzz");
    w.key("Enter");
    Dice d(bytes[0]);
    if (set_up(d, w)) quick_title_attempt(d, script);
  }
  static constexpr std::array<int, 11> kWaits = {5,   20,   50,   100,  200,  400,
                                                 800, 1500, 1700, 5000, 15000};
  for (size_t i = 1; i < bytes.size(); ++i) {
    const int op = bytes[i] % 24;
    const int arg = bytes[i] / 24;  // 0..10
    switch (op) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
        w.key("Space");
        break;
      case 6:
      case 7:
      case 8:
        w.key("Up");
        break;
      case 9:
      case 10:
      case 11:
        w.key("Down");
        break;
      case 12:
        w.key("Left");
        break;
      case 13:
        w.key("Right");
        break;
      case 14:
        w.key("Enter");
        break;
      case 15:
        if (bytes[i] == 255 && i + 1 < bytes.size()) {
          w.extreme(bytes[++i]);
        } else {
          w.key("Backspace");
        }
        break;
      case 16:
        w.key("F1");
        break;
      case 17:
        w.key(kKeyChars[static_cast<size_t>(arg)]);
        break;
      case 18:
        w.wait(kWaits[static_cast<size_t>(arg)]);
        break;
      case 19:
        w.key("Up", arg + 2);
        break;
      case 20:
        w.key("Down", arg + 2);
        break;
      case 21:
        w.key("Up", arg < 5 ? 13 : 21);
        break;
      case 22:
        w.key(arg == 10 ? "Esc" : "Space");
        break;
      default:
        w.type(std::string(kTyped[static_cast<size_t>(arg + 18)]));
        break;
    }
  }
  return script;
}

namespace {

// The checker, with a recorder on the machine's keys that ends where the script stops the game.
class RecordedChecker : public replay::Observer {
 public:
  explicit RecordedChecker(CareerChecker& checker) : checker_(checker) {}
  void wait_point(const career::Session& s, platform::WaitKind kind) override {
    checker_.wait_point(s, kind);
  }
  void command(const career::Session& s, const replay::Command& c) override {
    checker_.command(s, c);
  }
  void finished(const career::Session& s) override {
    checker_.finished(s);
    if (recorder && !s.machine.ended()) recorder->end();
  }
  std::optional<recording::Recorder> recorder;

 private:
  CareerChecker& checker_;
};

}  // namespace

MonkeyRun play_recording(const std::string& recording) {
  MonkeyRun run;
  std::string error;
  const auto parsed = replay::parse_script(recording, error);
  if (!parsed) {
    run.fault = CareerFault{"the recording does not parse: " + error, 0};
    return run;
  }
  const replay::Outcome o = replay::run_script(*parsed);
  if (o.exitStatus != 0) run.fault = CareerFault{"the recording does not play: " + o.error, 0};
  run.stateJson = o.stateJson;
  return run;
}

MonkeyRun run_monkey(const MonkeyScript& script, CareerChecker::Limits limits, bool record) {
  MonkeyRun run;
  const std::string text = script.text();
  std::string error;
  const auto parsed = replay::parse_script(text, error);
  if (!parsed) {
    run.fault = CareerFault{"the script does not parse: " + error, 0};
    return run;
  }
  CareerChecker checker(limits);
  RecordedChecker recorded(checker);
  // A set line changes the record outside the keyboard, which a recording does not hold.
  record = record && text.find("set ") == std::string::npos;
  try {
    run.stateJson =
        replay::run_script(
            *parsed, &recorded, {}, [&checker](const career::Snapshot& k) { checker.snapshot(k); },
            [&](platform::Machine& m) {
              if (!record) return;
              recorded.recorder.emplace(m, std::nullopt);
              m.keys().observe(&*recorded.recorder);
            })
            .stateJson;
    if (recorded.recorder) run.recording = recorded.recorder->text();
  } catch (const CareerFault& f) {
    run.fault = f;
  } catch (const BudgetSpent&) {
  }
  run.screens = checker.screens_seen();
  run.longRaceChosen = checker.long_race_chosen();
  run.longestPollGap = checker.longest_poll_gap();
  return run;
}

}  // namespace kiihdytys::testing

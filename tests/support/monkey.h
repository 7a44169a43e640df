#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "career/session.h"
#include "career/snapshot.h"
#include "career/state_fields.h"
#include "platform/types.h"

namespace kiihdytys::testing {

// A career found broken: what was wrong and the script line that was being played.
struct CareerFault {
  std::string what;
  int line = 0;
};

// Enough game time has been played; not a fault.
struct BudgetSpent {};

// Watches a career while a replay script plays it, and throws CareerFault at the first thing
// wrong:
// - after every command, every level, flag and body value inside its range, the colour a
//   palette index, the tank at most 60 litres (and in the garage whole and not below 0), the
//   car's name empty or one of the dealership's models;
// - at every wait point, money changed only by amounts the screens just passed through can
//   take or give: the sum of at most three of them, held at the 16-bit ends (see
//   legal_amounts in monkey.cpp);
// - the keyboard polled again within pollGap of game time, whatever the game is doing.
// Past gameTime of game time it throws BudgetSpent. Once a `set` line has put the record outside
// those ranges (a fixture for extremes) only the money and the keyboard are watched: the game
// must stay safe there, not bring the record back.
class CareerChecker : public replay::Observer {
 public:
  struct Limits {
    platform::Nanos pollGap = 120 * platform::kNanosPerSecond;
    platform::Nanos gameTime = 4 * 3600 * platform::kNanosPerSecond;
  };
  CareerChecker() = default;
  explicit CareerChecker(Limits limits) : limits_(limits) {}

  // Every snapshot the game takes, written as the game keeps it and read back (round_trip_fault,
  // with extremes once a `set` line has given a field one of extreme_values()).
  void snapshot(const career::Snapshot& s);

  void wait_point(const career::Session& s, platform::WaitKind kind) override;
  void command(const career::Session& s, const replay::Command& c) override;
  void finished(const career::Session& s) override;

  // What the career went through, for tests that want the monkey to have got somewhere.
  const std::set<career::ScreenId>& screens_seen() const { return screens_; }
  bool long_race_chosen() const { return longRaceChosen_; }
  platform::Nanos longest_poll_gap() const { return longestGap_; }
  int commands() const { return commands_; }

 private:
  // The values the amounts of a screen depend on, as they stood at one wait point.
  struct Prices {
    std::int16_t stake = 0;
    std::int16_t sponsorPay = 0;
    std::int16_t saleOffer = 0;
    int carAtCursor = 0;  // the dealership's car under the cursor, 0 for none
  };
  static Prices prices_of(const career::GameState& g);

  void settle_money(const career::Session& s);
  // What is wrong with the record, or nothing.
  std::optional<std::string> record_fault(const career::Session& s) const;
  void check_record(const career::Session& s);
  [[noreturn]] void fail(const std::string& what) const;

  Limits limits_;
  bool started_ = false;
  std::int16_t money_ = 0;
  career::ScreenId lastScreen_ = career::ScreenId::start_up;
  Prices lastPrices_;
  platform::Nanos lastPoll_ = 0;
  platform::Nanos longestGap_ = 0;
  int line_ = 0;
  int commands_ = 0;
  std::set<career::ScreenId> screens_;
  bool longRaceChosen_ = false;
  bool beyondRanges_ = false;
  // Every sale offer the record gave during the last visit of the sale screen: the screen pays
  // the one it drew, which a `set` line may have changed in the record since.
  std::set<int> saleOffers_;
  bool extremes_ = false;
};

// A snapshot written as the game keeps it and read back: nothing when it reads back the same in
// every field but the wall-clock ones; otherwise what differs, or why it was refused. With
// extremes (a value set where the game never puts one, which spreads to the fields computed
// from it), a refusal of a value outside the kept ranges is no fault; any other refusal is.
std::optional<std::string> round_trip_fault(const career::Snapshot& s, bool extremes);

// A value no screen of the game gives a field, for a `set` line: the field's type's two ends and
// one step outside the range the game keeps it in on either side; for a text, empty and long.
struct ExtremeValue {
  const career::StateField* field;
  std::string text;  // as a `set` line writes it
};
const std::vector<ExtremeValue>& extreme_values();

// A script of the replay language, kept line by line so that it can be cut after a line.
struct MonkeyScript {
  std::vector<std::string> lines;
  std::string text(int upToLine = 0) const;  // 0: the whole script
};

// A career for one seed: a name typed on the title screen, sometimes a record set up on top
// (a rich purse, a strong car, a title already won), then a stream of random presses of every
// key the game knows, typed characters, short waits and long pauses, mixed with moves that
// get somewhere (to a garage entry, a car of the dealership, a driver of the ladder, through
// the start lights). With `extremes`, `set` lines of extreme_values() come in between, from dice
// of their own, so that the rest of the stream is the seed's usual one.
MonkeyScript monkey_script(std::uint64_t seed, int actions, bool extremes = false);

// The same kind of stream read from arbitrary bytes, for the fuzzer: each byte one press, a
// run of presses, a wait or a typed character; byte 255 sets the extreme value that the next
// byte picks.
MonkeyScript script_from_bytes(std::span<const std::uint8_t> bytes);

struct MonkeyRun {
  std::optional<CareerFault> fault;
  // With `record`, the recording of the keys the career took, ended where the script stopped;
  // empty when the run met a fault or spent its budget.
  std::string recording;
  std::string stateJson;
  std::set<career::ScreenId> screens;
  bool longRaceChosen = false;
  platform::Nanos longestPollGap = 0;
};

// Plays the script under a CareerChecker, recorded when asked.
MonkeyRun run_monkey(const MonkeyScript& script, CareerChecker::Limits limits = {},
                     bool record = false);

// Plays a recording made by run_monkey: the state it ends in, or a fault.
MonkeyRun play_recording(const std::string& recording);

}  // namespace kiihdytys::testing

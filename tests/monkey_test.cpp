// Careers played by seeded random key streams, checked after every key and at every wait point
// (see CareerChecker). A failing seed prints the replay script that reproduces it.
//
// KIIHDYTYS_MONKEY_SEEDS=N runs N seeds a block instead of the few of a normal run;
// KIIHDYTYS_MONKEY_SEED=S runs seed S alone and prints its script first.
#include "support/monkey.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "career/state_fields.h"
#include "platform/costs.h"
#include "platform/headless.h"

namespace kiihdytys::testing {
namespace {

using career::ScreenId;

constexpr int kActions = 150;
constexpr int kBlocks = 6;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeedsPerBlock = 2;  // the sanitized build plays some seven times slower
#else
constexpr int kSeedsPerBlock = 4;
#endif

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Runs one seed; on a fault, the message carries the script up to the line that failed, checked
// to fail the same way when played again.
::testing::AssertionResult career_holds(std::uint64_t seed, MonkeyRun* out = nullptr,
                                        bool extremes = false) {
  const MonkeyScript script = monkey_script(seed, kActions, extremes);
  MonkeyRun run = run_monkey(script);
  if (out) *out = run;
  if (!run.fault) return ::testing::AssertionSuccess();
  const std::string cut = script.text(run.fault->line);
  MonkeyScript again;
  again.lines.push_back(cut);
  const MonkeyRun replayed = run_monkey(again);
  const bool same = replayed.fault && replayed.fault->what == run.fault->what;
  return ::testing::AssertionFailure()
         << "seed " << seed << ", line " << run.fault->line << ": " << run.fault->what << "\n"
         << (same ? "This replay script reproduces it:\n"
                  : "This replay script did not fail the same way when played again:\n")
         << "----\n"
         << cut << "----";
}

class MonkeyBlock : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyBlock, CareersKeepTheirInvariants) {
  const int perBlock = env_int("KIIHDYTYS_MONKEY_SEEDS", kSeedsPerBlock);
  for (int i = 0; i < perBlock; ++i) {
    // Seeds 1000 and up, so that they are not those of the coverage test below.
    const std::uint64_t seed =
        1000 + static_cast<std::uint64_t>(GetParam()) + static_cast<std::uint64_t>(i) * kBlocks;
    std::fprintf(stderr, "monkey seed %llu\n", static_cast<unsigned long long>(seed));
    ASSERT_TRUE(career_holds(seed));
  }
}

// The same streams with extreme values set in between: the career may leave its ranges, but the
// money still moves only as the screens move it, and nothing crashes or stops looking at the
// keyboard.
TEST_P(MonkeyBlock, CareersWithExtremeValuesStaySafe) {
  const int perBlock = env_int("KIIHDYTYS_MONKEY_SEEDS", kSeedsPerBlock);
  for (int i = 0; i < perBlock; ++i) {
    const std::uint64_t seed =
        5000 + static_cast<std::uint64_t>(GetParam()) + static_cast<std::uint64_t>(i) * kBlocks;
    std::fprintf(stderr, "monkey seed %llu with extremes\n", static_cast<unsigned long long>(seed));
    ASSERT_TRUE(career_holds(seed, nullptr, true));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyBlock, ::testing::Range(0, kBlocks));

TEST(Monkey, OneSeedFromTheEnvironment) {
  const char* seed = std::getenv("KIIHDYTYS_MONKEY_SEED");
  if (!seed || !*seed) GTEST_SKIP() << "KIIHDYTYS_MONKEY_SEED is not set";
  const std::uint64_t s = std::strtoull(seed, nullptr, 10);
  std::printf("%s", monkey_script(s, kActions).text().c_str());
  EXPECT_TRUE(career_holds(s));
}

// The streams get somewhere: between them the first seeds go through every screen there is,
// choose the long race on the race-type screen and win a championship. Seeds are played until
// all of that has been seen, at most 40 (a dozen usually do).
TEST(Monkey, StreamsReachEveryScreen) {
  // The completion screen needs both titles, which no stream this short wins (the garage's
  // tests play it).
  const std::set<ScreenId> unreached = {ScreenId::completion_screen};
  std::vector<ScreenId> wanted;
  for (ScreenId id : career::kScreens) {
    if (!unreached.count(id)) wanted.push_back(id);
  }
  std::set<ScreenId> seen;
  bool longRace = false;
  platform::Nanos longestGap = 0;
  auto all_seen = [&] {
    for (ScreenId id : wanted) {
      if (!seen.count(id)) return false;
    }
    return longRace;
  };
  std::uint64_t seed = 1;
  for (; seed <= 40 && (seed <= 12 || !all_seen()); ++seed) {
    MonkeyRun run;
    ASSERT_TRUE(career_holds(seed, &run));
    seen.insert(run.screens.begin(), run.screens.end());
    longRace = longRace || run.longRaceChosen;
    longestGap = std::max(longestGap, run.longestPollGap);
  }
  for (ScreenId id : wanted) {
    EXPECT_TRUE(seen.count(id)) << career::screen_name(id) << " was never reached";
  }
  EXPECT_TRUE(longRace) << "no stream chose the long race";
  std::fprintf(stderr, "%llu seeds; longest stretch without a keyboard poll: %.1f s of game time\n",
               static_cast<unsigned long long>(seed - 1), static_cast<double>(longestGap) / 1e9);
}

// The checker itself: each broken record or money movement is caught, legal ones pass.
TEST(CareerCheckerTest, CatchesWhatIsWrongAndPassesWhatIsRight) {
  using S = ScreenId;
  struct Case {
    const char* what;
    void (*change)(career::Session&);
    ScreenId before, after;  // the screens at the two looks
    bool faulty;
  };
  const Case cases[] = {
      {"fuel bought", [](career::Session& s) { s.state.money -= 7; }, S::garage_screen,
       S::garage_screen, false},
      {"paint bought on the way to the paint screen",
       [](career::Session& s) { s.state.money -= 800; }, S::garage_screen, S::paint_screen, false},
      {"a mark from nowhere", [](career::Session& s) { s.state.money += 1; }, S::garage_screen,
       S::garage_screen, true},
      {"the fuel price on the ladder", [](career::Session& s) { s.state.money -= 7; },
       S::ladder_screen, S::ladder_screen, true},
      {"the stake won and the champion's car sold",
       [](career::Session& s) { s.state.money += 50 + 20000; }, S::short_race,
       S::championship_screen, false},
      {"four litres at one look", [](career::Session& s) { s.state.money -= 28; }, S::garage_screen,
       S::garage_screen, true},
      {"the stake won at the purse's top",
       [](career::Session& s) {
         s.state.stake = 32000;
         s.state.money = 32767;
       },
       S::short_race, S::short_race, false},
      {"a tenth engine", [](career::Session& s) { s.state.engineLevel = 10; }, S::garage_screen,
       S::garage_screen, true},
      {"half a carburettor", [](career::Session& s) { s.state.carbLevel = 1.5f; }, S::garage_screen,
       S::garage_screen, true},
      {"a third front lip", [](career::Session& s) { s.state.frontLips = 3; }, S::garage_screen,
       S::garage_screen, true},
      {"a car nobody sells", [](career::Session& s) { s.state.carName = "Trabant"; },
       S::garage_screen, S::garage_screen, true},
      {"a bought Fiat", [](career::Session& s) { s.state.carName = "Fiat 127"; }, S::garage_screen,
       S::garage_screen, false},
      {"a negative tank in the garage", [](career::Session& s) { s.state.fuel = -1; },
       S::garage_screen, S::garage_screen, true},
      {"a negative tank on the way", [](career::Session& s) { s.state.fuel = -1; },
       S::ladder_screen, S::ladder_screen, false},
      {"an overfull tank", [](career::Session& s) { s.state.fuel = 61; }, S::ladder_screen,
       S::ladder_screen, true},
  };
  for (const Case& c : cases) {
    platform::HeadlessBackend backend;
    platform::Machine machine(backend);
    career::Session s(machine);
    s.state.money = 3000;
    s.state.stake = 50;
    s.screen = c.before;
    CareerChecker checker;
    const replay::Command key{
        replay::Command::Kind::Key, 7, std::string(platform::kKeySpace), 1, 0, {}, {}, {}};
    checker.command(s, key);
    c.change(s);
    s.screen = c.after;
    bool faulted = false;
    try {
      checker.wait_point(s, platform::WaitKind::Poll);
      checker.command(s, key);
    } catch (const CareerFault& f) {
      faulted = true;
      EXPECT_EQ(f.line, 7) << c.what;
      if (!c.faulty) ADD_FAILURE() << c.what << ": " << f.what;
    }
    EXPECT_EQ(faulted, c.faulty) << c.what;
  }
}

TEST(CareerCheckerTest, ALongSilenceOfTheKeyboardIsAHang) {
  platform::HeadlessBackend backend;
  platform::Machine machine(backend);
  career::Session s(machine);
  s.screen = ScreenId::drive_out;
  CareerChecker checker({.pollGap = platform::kNanosPerSecond, .gameTime = 0});
  checker.wait_point(s, platform::WaitKind::Poll);
  // Counted loops of 0.75 s and then 0.5 s more, whatever one count costs.
  const long quarterSecond = platform::kNanosPerSecond / 4 / platform::costs::kCount;
  machine.busy_wait(3 * quarterSecond);
  EXPECT_NO_THROW(checker.wait_point(s, platform::WaitKind::Count));
  machine.busy_wait(2 * quarterSecond);
  EXPECT_THROW(checker.wait_point(s, platform::WaitKind::Count), CareerFault);
}

}  // namespace
}  // namespace kiihdytys::testing

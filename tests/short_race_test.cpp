// The short drag race from a fixed record: sponsor pay, the crowd, the lights and false starts,
// the rival running alone, the race itself and its results, and the championship it can bring.
#include "racing/short_race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "career/rating.h"
#include "graphics/race_scenes.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "support/fixture.h"

namespace kiihdytys::racing {
namespace {

using career::GameState;
using career::ScreenId;
using platform::Machine;
using platform::Text;
using platform::WaitKind;

struct Stalled {};

// Text cell (row, column) of the light, top-left pixel: lit for the full block, dark for the
// "O" it replaces.
int light_color(const Machine& m, int light) {
  return m.screen().pixel(8 * (33 + 2 * (light - 1)), 40);
}
int red_lights(const Machine& m) {
  int lit = 0;
  for (int light = 1; light <= 4; ++light) lit += light_color(m, light) == 4;
  return lit;
}
// A pixel of the left lane that no car, figure or text ever covers.
bool strip_drawn(const Machine& m) {
  return m.screen().pixel(120, 195) == platform::index(graphics::kRoadGrey);
}

// The player at the wheel: a backend that presses keys at the moments the screen shows,
// at polls and counted loops alike.
struct Player : platform::Backend {
  int falseStartLight = 0;          // 1..4: a key while this is the last light lit
  int reactAtPoll = 1;              // the nth look at the keyboard after the green; 0: never
  bool twoReadyKeys = false;        // a second key waits when the first starts the lights
  platform::Text key = " ";         // the key for the lights, a false start and the reaction
  platform::Nanos reactAfter = -1;  // else the key comes this long after "GO !" appears
  platform::Nanos greenAt = -1;     // the first look at the keyboard after the green
  std::function<void()> atGreen;

  bool readyPressed = false;
  bool decided = false;  // a false start or the reaction
  int reactionPolls = 0;
  int closingKeys = 0;  // keys for the result and championship screens
  long countsAfterDecision = 0;
  long countsBeforeReady = 0;
  std::optional<std::string> sponsorLine1, sponsorLine2;
  std::function<void(Machine&)> atFirstClosingPoll;

  void wait_point(Machine& m, WaitKind kind) override {
    // Twenty minutes of game time is far more than any race takes: it has hung.
    if (m.now() > 20 * 60 * platform::kNanosPerSecond) throw Stalled{};
    if (kind == WaitKind::Count) {
      if (decided) ++countsAfterDecision;
      if (strip_drawn(m) && !readyPressed) ++countsBeforeReady;
    }
    if (!m.keys().empty()) return;
    if (kind == WaitKind::Count) {
      if (falseStartLight == 4 && !decided && red_lights(m) == 4) press(m);
      return;
    }
    if (kind != WaitKind::Poll) return;
    if (!readyPressed) {
      if (!strip_drawn(m)) {  // the sponsor's screen
        sponsorLine1 = testing::row_text(m.screen(), 8);
        sponsorLine2 = testing::row_text(m.screen(), 10);
      } else {
        readyPressed = true;
        if (twoReadyKeys) press(m);
      }
      m.keys().push(readyPressed ? key : platform::Text(" "));
    } else if (decided) {
      if (closingKeys++ == 0 && atFirstClosingPoll) atFirstClosingPoll(m);
      m.keys().push("k");
    } else if (light_color(m, 1) == 2) {
      if (greenAt < 0) {
        greenAt = m.now();
        if (atGreen) atGreen();
      }
      ++reactionPolls;
      if (reactAfter >= 0 ? m.now() - greenAt >= reactAfter : reactionPolls == reactAtPoll) {
        press(m);
      }
    } else if (falseStartLight >= 1 && falseStartLight <= 3 && red_lights(m) == falseStartLight) {
      press(m);
    }
  }

  void press(Machine& m) {
    decided = true;
    m.keys().push(key);
  }
};

class ShortRace : public ::testing::Test {
 protected:
  Player player;
  Machine machine{player};
  career::Session session{machine};
  GameState& g = session.state;

  void SetUp() override {
    g.playerName = "Matti";
    g.carName = "Fiat 127";
    g.carColor = 4;
    g.engineLevel = g.carbLevel = 1;
    g.gearboxLevel = 1;
    g.fuel = 20;
    g.money = 3000;
    g.markerY = 135;
    g.promoText = "Shell";
    session.screen = ScreenId::short_race;
  }

  void challenge(const char* name, std::int16_t stake, float pace, float rating) {
    g.rivalName = name;
    g.stake = stake;
    g.rivalPace = pace;
    g.rating = rating;
  }

  ScreenId race() {
    try {
      return short_race(session);
    } catch (const Stalled&) {
      ADD_FAILURE() << "the race did not end";
      return session.screen;
    }
  }
  std::string row(int r) const { return testing::row_text(machine.screen(), r); }
};

// The race's texts sit in a black box of 23 cells on rows 1..3 from column 27; a longer one
// runs on over the grass.
std::string box(const std::string& row, size_t cells = 23) {
  std::string text = row.size() > 26 ? row.substr(26, cells) : "";
  return text + std::string(cells - text.size(), ' ');
}
std::string in_box(std::string_view text) {
  return std::string(text) + std::string(text.size() < 23 ? 23 - text.size() : 0, ' ');
}

TEST_F(ShortRace, WinPaysTheStakeAndKeepsTheClosingKey) {
  challenge("Mutkalan Veera", 50, 0.2f, 2.0f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(g.money, 3050);
  EXPECT_EQ(box(row(1)), in_box("  Matti Voitti! "));
  EXPECT_EQ(box(row(2)), in_box("  Voittosumma 50   "));
  EXPECT_EQ(box(row(3)), in_box("  ----- Seiko -----   "));
  EXPECT_EQ(g.promoText, "k") << "the next strip may show it on the right billboard";
  EXPECT_EQ(g.shortTitles, 0);
  EXPECT_EQ(player.closingKeys, 1);
  EXPECT_EQ(g.markerY, 45);
  EXPECT_GT(g.carY, 180);
  EXPECT_GT(g.rating, 2.0f) << "the car gained 0.1 % a step";
  EXPECT_EQ(player.countsBeforeReady, 32) << "one wait point for each of the 16 steps of each car";
}

// The game's pace lets a person win the title: the best car a player can build beats the top
// driver's ordinary start (its start die not 2) when the key comes 300 ms after "GO !"
// appears, but not 350 ms after, and never its better start.
TEST_F(ShortRace, TheBestCarBeatsTheTopDriversOrdinaryStartWithAKey300MsAfterGo) {
  GameState best = g;
  testing::fit_best_parts(best);
  best.fuel = 0;
  best.airIntakes = 2;
  best.bodyKit = 5;
  career::compute_rating(best);
  int ordinary = 0, better = 0;
  // Other positions of the random generator give other start dice.
  for (int drawn = 0; drawn < 12; ++drawn) {
    for (int reactionMs : {300, 350}) {
      Player p;
      p.reactAfter = reactionMs * platform::kNanosPerMs;
      Machine m(p);
      career::Session s(m);
      s.state = best;
      s.state.rivalName = "Aarni Lumikallo";
      s.state.stake = 5000;
      s.state.rivalPace = 2.5f;
      for (int i = 0; i < drawn; ++i) m.random_unit();
      bool betterStart = false;
      p.atGreen = [&] { betterStart = s.state.rivalPace > 2.6f; };
      EXPECT_EQ(short_race(s), ScreenId::garage_screen);
      const bool won = s.state.shortTitles == 1;
      EXPECT_EQ(won, !betterStart && reactionMs == 300)
          << drawn << " numbers drawn, key after " << reactionMs << " ms";
      if (reactionMs == 300) (betterStart ? better : ordinary) += 1;
    }
  }
  EXPECT_GT(ordinary, 0);
  EXPECT_GT(better, 0);
}

// Any key a PC sends starts the lights, jumps them and starts the car, whatever it means
// elsewhere.
TEST_F(ShortRace, AnyKeyStartsTheLightsJumpsThemAndStartsTheCar) {
  const platform::Text keys[] = {Text(platform::kKeyTab), Text(platform::kKeyEnter),
                                 Text(platform::kKeyF5),  Text(platform::kKeyHome),
                                 Text(platform::kKeyDel), Text(platform::kKeyBackspace),
                                 Text(platform::kKeyF1),  "7"};
  for (const platform::Text& key : keys) {
    for (int falseStart : {0, 2}) {
      Player p;
      p.key = key;
      p.falseStartLight = falseStart;
      Machine m(p);
      career::Session s(m);
      s.state = g;
      s.state.rivalName = "Mutkalan Veera";
      s.state.stake = 50;
      s.state.rivalPace = 0.2f;
      s.state.rating = 2.0f;
      EXPECT_EQ(short_race(s), ScreenId::garage_screen);
      EXPECT_EQ(s.state.money, falseStart ? 2950 : 3050) << falseStart;
      EXPECT_EQ(red_lights(m), falseStart ? 2 : 0) << falseStart;
    }
  }
}

TEST_F(ShortRace, LossTakesTheStakeAfterAKey) {
  challenge("Into Raju", 2000, 1.8f, 0.3f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(g.money, 1000);
  EXPECT_EQ(box(row(1)), in_box(" Into Raju Voitti"));
  EXPECT_EQ(box(row(2)), in_box(" Havisit  2000 mk     "));
  EXPECT_EQ(box(row(3)), in_box("  ----- Seiko -----   "));
  EXPECT_EQ(g.promoText, "Shell") << "a loss keeps no key";
  EXPECT_EQ(player.closingKeys, 1);
  EXPECT_EQ(g.markerY, 45);
  EXPECT_NE(g.rivalColor, 8);
  EXPECT_GE(g.rivalLook, 101) << "a rival of pace 1.8 dresses with 100 extra";
  EXPECT_LE(g.rivalLook, 140);
}

TEST_F(ShortRace, ARivalFinishingAloneTakesTheStakeSilently) {
  player.reactAtPoll = 0;
  challenge("Mutkalan Veera", 50, 0.2f, 2.0f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(g.money, 2950);
  EXPECT_EQ(g.carY, -14) << "the player's car never left";
  EXPECT_GT(g.rivalY, 180);
  EXPECT_EQ(player.closingKeys, 0) << "no message waits for a key";
  EXPECT_EQ(box(row(2)), in_box("       GO !     "));
  EXPECT_EQ(g.markerY, 45);
}

// Found by running the race: against a rival of pace 2.2, with the player away at the first
// look after the green, these ratings bring both cars level at the line, or both past 181 in
// the same step.
constexpr float kLevelRating = 2.2000978f;

struct LevelCase {
  std::int16_t stake;
  const char* shown;
  std::int16_t money;
};
class LevelAtTheLine : public ShortRace, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelAtTheLine, SharesTheStake) {
  const LevelCase& c = GetParam();
  challenge("Eero Vilppu", c.stake, 2.2f, kLevelRating);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  ASSERT_EQ(g.carY, g.rivalY) << "no longer level: find another rating";
  EXPECT_EQ(box(row(1)), in_box("  TasaPeli !!!!!!!!!! "));
  EXPECT_EQ(box(row(2), std::max<size_t>(23, strlen(c.shown))), in_box(c.shown));
  EXPECT_EQ(g.money, c.money);
  EXPECT_EQ(g.promoText, "k");
}

INSTANTIATE_TEST_SUITE_P(Stakes, LevelAtTheLine,
                         ::testing::Values(LevelCase{4000, "  Voitot jaetaan  2000  ", 5000},
                                           LevelCase{50, "  Voitot jaetaan  25  ", 3025}));

struct PastCase {
  float rating;
  std::int16_t money;
  const char* first;
};
class BothPastTheLine : public ShortRace, public ::testing::WithParamInterface<PastCase> {};

TEST_P(BothPastTheLine, TheCarFurtherDownWins) {
  const PastCase& c = GetParam();
  challenge("Eero Vilppu", 4000, 2.2f, c.rating);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  ASSERT_GE(g.carY, 181) << "not both past the line: find another rating";
  ASSERT_GE(g.rivalY, 181);
  EXPECT_EQ(g.money, c.money);
  EXPECT_EQ(box(row(1)), in_box(c.first));
  EXPECT_EQ(g.shortTitles, 0) << "the second driver's 4000 mk counts no title";
}

// A car and a rival that go nowhere (a rating set below 0 drags the rival's pace down with it):
// after 2000 steps the one further down the strip wins, here the rival.
TEST_F(ShortRace, ARaceNoCarCanFinishEndsAfter2000Steps) {
  challenge("Mutkalan Veera", 50, 0.2f, -1.0f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_LT(g.rivalY, 181) << "no one reached the line";
  EXPECT_GT(g.rivalY, g.carY);
  EXPECT_EQ(g.money, 3000 - 50);
  EXPECT_EQ(box(row(1)), in_box(" Mutkalan Veera Voitti"));
}

INSTANTIATE_TEST_SUITE_P(Ratings, BothPastTheLine,
                         ::testing::Values(PastCase{2.199f, 3000 - 4000, " Eero Vilppu Voitti"},
                                           PastCase{2.203f, 3000 + 4000, "  Matti Voitti! "}));

class FalseStart : public ShortRace, public ::testing::WithParamInterface<int> {};

TEST_P(FalseStart, LosesTheStake) {
  const int light = GetParam();
  player.falseStartLight = light;
  challenge("Mutkalan Veera", 50, 0.2f, 2.0f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(g.money, 2950);
  EXPECT_EQ(box(row(1)), in_box(" Otit varas lahdon!!! "));
  EXPECT_EQ(box(row(2)), in_box(" Havisit  50 mk "));
  EXPECT_EQ(box(row(3)), in_box("  ----- Seiko -----   "));
  EXPECT_EQ(red_lights(machine), light) << "the lights stop where the key came";
  EXPECT_EQ(player.closingKeys, 1) << "the jumping key is taken; a new one ends the screen";
  EXPECT_EQ(g.markerY, 45);
  if (light == 4) {
    EXPECT_GE(player.countsAfterDecision, 9000) << "noticed only when the fourth light ended";
  } else {
    EXPECT_EQ(player.countsAfterDecision, 0) << "noticed at once";
  }
}

INSTANTIATE_TEST_SUITE_P(Lights, FalseStart, ::testing::Values(1, 2, 3, 4));

TEST_F(ShortRace, TheReadyKeyIsTakenAndTheNextOneJumpsTheFirstLight) {
  player.twoReadyKeys = true;
  challenge("Mutkalan Veera", 50, 0.2f, 0.5f);
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(red_lights(machine), 1);
  EXPECT_EQ(g.money, 2950);
}

TEST_F(ShortRace, WinningAgainstTheTopDriverCountsTheTitle) {
  // The best car money can buy, with an empty tank.
  testing::fit_best_parts(g);
  g.fuel = 0;
  g.stripes = 1;
  g.sponsorName = "Neste";
  career::compute_rating(g);
  challenge("Aarni Lumikallo", 5000, 2.5f, g.rating);
  std::string shownTitle, shownWinner;
  player.atFirstClosingPoll = [&](Machine& m) {
    shownTitle = testing::row_text(m.screen(), 5);
    shownWinner = testing::row_text(m.screen(), 7);
    EXPECT_EQ(session.screen, ScreenId::championship_screen);
  };
  EXPECT_EQ(race(), ScreenId::garage_screen);
  EXPECT_EQ(g.shortTitles, 1);
  EXPECT_EQ(shownTitle, "         Villitsit yleison voitollasi. Mahtava kilpailu!!");
  EXPECT_EQ(shownWinner, "             Voittaja Kuljettaja Matti.");
  EXPECT_EQ(g.money, 3000 + 5000 + 20000);
  EXPECT_EQ(g.carName, "") << "the champion's car is sold";
  EXPECT_EQ(g.engineLevel, 0);
  EXPECT_EQ(g.stripes, 1) << "the paint job stays in the record";
  EXPECT_EQ(player.closingKeys, 2) << "one key ends the championship, one more the race";
  EXPECT_EQ(g.promoText, "k");
  EXPECT_GE(g.rivalLook, 211) << "the top driver dresses with 210 extra";
  EXPECT_EQ(machine.screen().pixel(11 + 8, 11 + 7), 14) << "the yellow cup after one pass";
  EXPECT_EQ(session.screen, ScreenId::short_race) << "restored for the race that called it";
}

class Sponsor : public ShortRace, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(Sponsor, PaysBeforeTheRaceAndIsNamed) {
  const std::int16_t pay = GetParam();
  g.sponsorPay = pay;
  g.sponsorName = "Valvoline";
  player.falseStartLight = 1;
  challenge("Mutkalan Veera", 50, 0.2f, 1.0f);
  race();
  EXPECT_EQ(g.money, 3000 + pay - 50);
  ASSERT_EQ(player.sponsorLine1.has_value(), pay > 0) << "a screen of its own only with a contract";
  if (pay > 0) {
    EXPECT_EQ(*player.sponsorLine1, std::string(19, ' ') + "Ohjelman tarjoaa");
    EXPECT_EQ(*player.sponsorLine2, std::string(21, ' ') + "Valvoline");
    // The strip's left billboard names the sponsor too.
    EXPECT_EQ(row(2).substr(0, 9), "Valvoline");
  }
}

INSTANTIATE_TEST_SUITE_P(Contracts, Sponsor, ::testing::Values(0, 120));

TEST(Crowd, GrowsWithBothCarsAndEveryBandDrawsAtLeastOne) {
  struct Case {
    float rating, pace;
    std::int16_t rivalLook;
    std::int16_t count;  // 1 + every figure drawn
    const char* why;
  };
  const Case cases[] = {
      {0.01f, 0.01f, 0, 4, "k = 0: one figure between the lanes, and one in each other band"},
      {0.6f, 1.3f, 0, 261,
       "floor 1 still gives k = 0: one between, the left on to 121, the right to 261"},
      {1.0f, 1.0f, 0, 203, "floor 2, 2/3 rounds to 1: 200 between the lanes"},
      {1.2f, 0.9f, 0, 242, "200 between, the left band on to 240, one on the right"},
      {0.01f, 0.01f, 100, 103, "the last race's rivalLook swells the right band"},
      // Bounds no car or rival of the game comes near: a band stops at a count of 32000
      // instead of its 16-bit count wrapping round below the bound for ever, and each band
      // after it still draws its one figure.
      {0.01f, 0.01f, 32767, 32000, "rivalLook at the 16-bit top"},
      {500.0f, 0.01f, 0, 32002, "a rating no parts give: k = 167 fills the first band"},
      {200.0f, 0.0f, 0, 32001, "k = 67, rating x 200 = 40000: the left band fills up"},
  };
  for (const Case& c : cases) {
    platform::HeadlessBackend backend;
    Machine m{backend};
    GameState g;
    g.rating = c.rating;
    g.rivalPace = c.pace;
    g.rivalLook = c.rivalLook;
    EXPECT_EQ(draw_crowd(g, m), c.count) << c.why;
    EXPECT_EQ(m.random().draws(), 2u * static_cast<unsigned>(c.count - 1)) << c.why;
    EXPECT_GE(g.figureX, 400) << "the last figure stands right of the right lane";
  }
}
}  // namespace
}  // namespace kiihdytys::racing

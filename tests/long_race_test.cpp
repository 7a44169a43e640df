// The long race: the set-up and the minimum revs, the rival's move, the keys, steering and its
// decay, collisions, engine failure and the rival's crash, the race clock and fuel, the results
// and the title, whole races driven from the keyboard, and the replay of a first long race.
#include "racing/long_race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "platform/costs.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "racing/drive_out.h"
#include "support/fixture.h"
#include "support/replays.h"

namespace kiihdytys::racing {
namespace {

using career::GameState;
using career::ScreenId;
using platform::Machine;
using platform::WaitKind;

// Unwinds a race from deep inside the game's own loop once it has run too long. run() turns it
// into a test failure, so a hung race fails one test and does not block the rest.
struct Stalled {};
// Leaves the game at the moment a message waits for a key. The result test relies on it to prove
// that the key is really awaited.
struct NoKey {};

// The player at the wheel. Keys given to it go in one at a time, each when the game looks at an
// empty keyboard. A look that follows another look with nothing counted between is a message
// waiting for its key (a race step always counts its pause before it looks again), and so is the
// championship's trophy: those get "k" when `answer` is set and throw NoKey otherwise.
struct Wheel : platform::Backend {
  std::deque<std::string_view> keys;
  bool answer = false;
  int answered = 0;
  // The number of counted waits, not their length: a pause that counts nothing still adds one
  // here, which is what the one-wait-per-step test needs.
  long counts = 0;
  // Read only to recognise the championship screen. It may stay null, and then two looks in a row
  // are the only sign of a message.
  const career::Session* session = nullptr;
  // Starts as Count so that the very first look at the keyboard passes for a race step's look and
  // not for a message.
  WaitKind last = WaitKind::Count;

  void wait_point(Machine& m, WaitKind kind) override {
    // Half an hour of game time is far more than a race takes: it has hung.
    if (m.now() > 30 * 60 * platform::kNanosPerSecond) throw Stalled{};
    // The previous kind has to be saved before it is overwritten: the message test further down
    // compares two successive waits.
    const WaitKind before = last;
    last = kind;
    if (kind == WaitKind::Count) ++counts;
    // A key still in the keyboard must be taken by the game before the next one goes in, otherwise
    // two keys could fall into one step.
    if (kind != WaitKind::Poll || !m.keys().empty()) return;
    // The scripted keys come before the message test, so a key left over when a message appears
    // answers that message and is not counted in `answered`.
    if (!keys.empty()) {
      m.keys().push(keys.front());
      keys.pop_front();
      return;
    }
    // Count then Poll is a race step and goes on without a key; Poll then Poll is a message. The
    // trophy needs the screen test because its look need not follow another look.
    const bool message =
        before == WaitKind::Poll || (session && session->screen == ScreenId::championship_screen);
    if (!message) return;
    if (!answer) throw NoKey{};
    ++answered;
    m.keys().push("k");
  }
};

// Engine, gearbox and carburettor at their best and 20 litres: rating 0.895, minimum revs 100.
void fit_tuned_car(GameState& g) {
  g.playerName = "Matti";
  g.carName = "Fiat 127";
  g.carColor = 4;
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.fuel = 20;
  g.money = 3000;
  // Differs from the 45 that the tests expect after a race, so that check shows the marker was
  // really moved.
  g.markerY = 135;
}

class LongRaceTest : public ::testing::Test {
 protected:
  // The members are built in the order they are declared, and each needs the one before: the
  // machine takes the wheel, the session the machine, and both `g` and the race the session.
  // Reordering them would bind to objects not yet built.
  Wheel wheel;
  Machine machine{wheel};
  career::Session session{machine};
  GameState& g = session.state;
  LongRace race{session};

  // Only the starting state is prepared here. A test that needs the road drawn, the rating or the
  // minimum revs worked out calls race.set_up() itself, and must change the parts, the fuel or the
  // rival's pace before that call if the set-up is to see them.
  void SetUp() override {
    wheel.session = &session;
    machine.keep_tone_log(true);
    fit_tuned_car(g);
    g.rivalName = "Mutkalan Veera";
    g.stake = 100;
    // Well below the car's rating of 0.895, so by default the rival is the slower one and gets no
    // edge from rival_move above 2500 revs.
    g.rivalPace = 0.2f;
    // Posts well inside the screen and clear of the texts: no post re-enters in a few steps, so
    // they draw no random numbers.
    session.posts.postX = {100, 450, 500, 150};
    session.posts.postY = {130, 140, 150, 180};
    session.screen = ScreenId::long_race;
  }

  std::string row(int r) const { return testing::row_text(machine.screen(), r); }
  int pixel(int x, int y) const { return machine.screen().pixel(x, y); }
  // Rows and columns count from 1 and a cell is 8 by 8 pixels, so cell (1, 2) covers x 8 to 15 and
  // y 0 to 7. The first pixel that is not 0 decides the colour, and 0 means an empty cell. On the
  // road, from column 26 on, the grey ground can be that first pixel.
  int cell_color(int r, int column) const {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (const int c = pixel(8 * (column - 1) + x, 8 * (r - 1) + y)) return c;
      }
    }
    return 0;
  }
  // Callers note the log's size before the action and pass it here, so sounds from the set-up or
  // from earlier cases stay out of the comparison. Only the frequencies are compared, not the
  // lengths.
  std::vector<double> tones_from(size_t first) const {
    std::vector<double> hz;
    const auto& log = machine.tone_log();
    for (size_t i = first; i < log.size(); ++i) hz.push_back(log[i].freqHz);
    return hz;
  }
  // Drives a whole race through the free function, which is given the session and not this
  // fixture's `race`. Tests that use it must therefore look at the session, the screen and the
  // wheel; `race` tells them nothing. NoKey is not caught here.
  ScreenId run() {
    try {
      return long_race(session);
    } catch (const Stalled&) {
      ADD_FAILURE() << "the race did not end";
      return session.screen;
    }
  }
};

TEST(MinRevs, FirstLimitTheRatingExceedsFromTheTop) {
  struct Case {
    float rating;
    // Empty is not the same as 0: a rating of 2.155 really has minimum revs of 0, while a rating
    // of zero or less has none, and set_up then ends the program.
    std::optional<std::int16_t> minRevs;
  };
  // The values sit on both sides of each limit. A rating must exceed the limit to get its row, so
  // 0.81 gives 100 while exactly 0.8 falls to the next row and gives 200.
  const Case cases[] = {
      {2.155f, 0},   {2.0f, 100},  {0.81f, 100},   {0.8f, 200},          {0.61f, 200},
      {0.6f, 400},   {0.41f, 400}, {0.4f, 600},    {0.21f, 600},         {0.2f, 1800},
      {0.11f, 1800}, {0.1f, 2000}, {0.001f, 2000}, {0.0f, std::nullopt}, {-0.04f, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(min_revs(c.rating), c.minRevs) << c.rating;
}

// What one step's rows do to rivalY: ahead by the rival's pace times paceTimes, back by the
// rating times ratingBack.
struct MoveCase {
  float revs;
  float paceTimes;
  float ratingBack;
};
// The factors are totals of the rows that apply at those revs, with the revs on both sides of each
// limit: going from 2001 to 2000 the rival loses 2.63 - 2.23 = 0.4 of its pace. From 500 to 600
// revs neither factor counts, and below 500 the rating pulls the rival back ever harder. 2500 and
// 2499 share their factors but are both listed because the slower rival's edge starts between
// them.
constexpr MoveCase kMoves[] = {
    {3001, 3.03f, 0.05f}, {3000, 2.63f, 0.05f}, {2501, 2.63f, 0.05f}, {2500, 2.63f, 0.05f},
    {2499, 2.63f, 0.05f}, {2001, 2.63f, 0.05f}, {2000, 2.23f, 0.05f}, {1801, 2.23f, 0.05f},
    {1800, 1.83f, 0.05f}, {1601, 1.83f, 0.05f}, {1600, 1.43f, 0.05f}, {1401, 1.43f, 0.05f},
    {1400, 1.08f, 0.05f}, {1201, 1.08f, 0.05f}, {1200, 0.78f, 0.05f}, {1101, 0.78f, 0.05f},
    {1100, 0.53f, 0.05f}, {1001, 0.53f, 0.05f}, {1000, 0.33f, 0.05f}, {901, 0.33f, 0.05f},
    {900, 0.18f, 0.05f},  {801, 0.18f, 0.05f},  {800, 0.08f, 0.05f},  {701, 0.08f, 0.05f},
    {700, 0, 0.05f},      {601, 0, 0.05f},      {600, 0, 0},          {550, 0, 0},
    {500, 0, 0},          {499, 0, 0.05f},      {400, 0, 0.05f},      {399, 0, 0.15f},
    {300, 0, 0.15f},      {299, 0, 0.35f},      {200, 0, 0.35f},      {199, 0, 0.65f},
    {100, 0, 0.65f},      {99, 0, 1.05f},       {-50, 0, 1.05f},
};

TEST(RivalMove, RowsAddUpOverTheRevs) {
  for (const MoveCase& c : kMoves) {
    for (const bool rivalFaster : {true, false}) {
      GameState g;
      g.rivalPace = rivalFaster ? 2.0f : 1.0f;
      g.rating = rivalFaster ? 1.0f : 2.0f;
      g.rivalY = 100;
      rival_move(g, c.revs);
      // The better pace: 0.2 a step to a faster rival, 0.1 back below 2500 revs to a slower one.
      const double edge = rivalFaster ? 0.2 : (c.revs < 2500 ? -0.1 : 0.0);
      // At 400 revs with a slower rival this is 100 - 0.1 + 1 x 0 - 2 x 0.05 = 99.8. At 3001 revs
      // with a faster one it is 100 + 0.2 + 2 x 3.03 - 1 x 0.05 = 106.21.
      const double want = 100 + edge + g.rivalPace * c.paceTimes - g.rating * c.ratingBack;
      EXPECT_NEAR(g.rivalY, want, 1e-4)
          << "revs " << c.revs << (rivalFaster ? ", rival faster" : "");
    }
  }
}

TEST(RivalMove, LevelPacesGiveNoEdge) {
  GameState g;
  g.rivalPace = g.rating = 1.5f;
  // At 550 revs both factors are zero, so only the edge could move the rival, and the result can
  // be compared exactly.
  rival_move(g, 550);
  EXPECT_EQ(g.rivalY, 0);
}

TEST_F(LongRaceTest, SetUpDressesTheRivalByItsPace) {
  struct Case {
    float pace;
    int lookExtra;
    std::int16_t rivalDurability;
  };
  for (const Case& c : {Case{0.2f, 0, 40}, Case{0.55f, 10, 40}, Case{1.2f, 30, 41},
                        Case{1.8f, 60, 46}, Case{2.5f, 110, 56}}) {
    g.rivalPace = c.pace;
    g.bodyKit = 3;
    // A copy of the generator foretells the draw without using it up. It works only while the look
    // is the first number set_up draws; another draw put before it would break the expectation
    // below.
    platform::Random probe = machine.random();
    race.set_up();
    // The draw gives 1 to 80 and the pace shifts that range upwards. A draw of 0.5 gives 40 + 1 =
    // 41, and 51 for a rival of pace 0.55.
    EXPECT_EQ(g.rivalLook, static_cast<int>(std::floor(probe.next() * 80.0f)) + 1 + c.lookExtra)
        << c.pace;
    EXPECT_EQ(race.rivalDurability, c.rivalDurability) << c.pace;
    EXPECT_EQ(race.durability, 43) << "40 + bodyKit";
    EXPECT_GE(g.rivalColor, 1);
    EXPECT_LE(g.rivalColor, 15);
    EXPECT_NE(g.rivalColor, 8) << "never the road's grey";
  }
  EXPECT_FLOAT_EQ(g.rating, 0.895f) << "recomputed from the parts";
  EXPECT_EQ(race.minRevs, 100);
  EXPECT_EQ(race.revs, 3600);
  EXPECT_EQ(race.distanceLeft, 40);
  EXPECT_EQ(g.carX, -20);
  EXPECT_EQ(g.carY, 0);
  EXPECT_EQ(g.rivalX, 45);
  EXPECT_EQ(g.rivalY, 0);
  EXPECT_EQ(pixel(200, 100), 8) << "the road";
  EXPECT_EQ(pixel(199, 100), 0);
  EXPECT_EQ(pixel(-20 + 265, 35), 4) << "the player's car, its rival not yet drawn";
  EXPECT_EQ(pixel(45 + 270, 35), 8);
}

TEST_F(LongRaceTest, ARatingOfZeroOrBelowStopsTheGame) {
  // The rating has to be brought down through the parts and the fuel, because set_up works it out
  // again and would overwrite a value put straight into g.rating.
  g.engineLevel = g.carbLevel = 0;
  g.gearboxLevel = 0;
  g.fuel = 40;
  EXPECT_THROW(race.set_up(), platform::ProgramEnded);
  EXPECT_TRUE(machine.ended());
  EXPECT_EQ(row(1), "Nyt on jotain vialla....");
  EXPECT_EQ(cell_color(1, 1), 14) << "the set-up left black current; the message must be seen";
}

TEST_F(LongRaceTest, TheFirstStepsTheCarStandsAndTheRivalPullsAway) {
  race.set_up();
  // One key for each of the three steps. Down is left out because it is the one arrow that gets a
  // standing car moving.
  wheel.keys = {platform::kKeyLeft, platform::kKeyUp, platform::kKeyRight};
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(race.step());
  EXPECT_EQ(g.carX, -20) << "no steering while standing";
  EXPECT_EQ(g.carY, 0);
  EXPECT_EQ(race.revs, 3600);
  EXPECT_EQ(race.distanceLeft, 40);
  // At 3600 revs each step gives 0.2 x 3.03 - 0.895 x 0.05 = 0.561, so about 1.68 after three. The
  // slower rival's 0.1 backwards applies only below 2500 revs.
  EXPECT_NEAR(g.rivalY, 3 * (0.2f * 3.03f - g.rating * 0.05f), 1e-4)
      << "the rival, slower than the car, still gains while it stands";
  EXPECT_EQ(row(1).substr(0, 14), " Raha: 3000 mk");
  EXPECT_EQ(row(1).substr(19, 10), "Matkaa: 40");
  EXPECT_EQ(row(1).substr(39, 18), "Auton kestavyys 40");
  EXPECT_EQ(row(1).find("Bensa"), std::string::npos) << "20 litres is enough not to mention";
  // cell_color counts columns from 1 and substr from 0. Column 2 is the R of "Raha", after the
  // leading space, and column 20 is where the text at 19 begins.
  EXPECT_EQ(cell_color(1, 2), 2);
  EXPECT_EQ(cell_color(1, 20), 3);
  EXPECT_EQ(cell_color(1, 40), 4);
  EXPECT_EQ(pixel(45 + 270, static_cast<int>(std::lround(g.rivalY)) + 35), g.rivalColor)
      << "the rival drawn";
}

// Lower revs mean a faster car here, since the revs set the length of each step's pause. Down
// therefore speeds up and Up slows down. Right and Left change steerSpeed by 3 and then move the
// car by the new value: from a speed of 3, Right makes it 6 and takes carX from -20 to -14.
TEST_F(LongRaceTest, KeysWhileStandingAndMoving) {
  struct Case {
    float revs;
    std::string_view key;
    const char* name;
    std::int16_t speedBefore;
    std::int16_t carX;
    std::int16_t steerSpeed;
    std::int16_t steerHold;
    float revsAfter;
    float carY;
  };
  using platform::kKeyDown, platform::kKeyLeft, platform::kKeyRight, platform::kKeyUp;
  // Rating 0.5 and turbo 2: Down takes 60 - 2 revs, Up gives 60 + 2; minimum revs 100.
  const Case cases[] = {
      {3600, kKeyRight, "Right", 0, -20, 0, 0, 3600, 0},
      {3600, kKeyLeft, "Left", 0, -20, 0, 0, 3600, 0},
      {3600, kKeyUp, "Up", 0, -20, 0, 0, 3600, 0},
      {3600, kKeyDown, "Down", 0, -20, 0, 16, 3542, 0.5f},
      {3500, kKeyRight, "Right", 0, -20, 0, 0, 3500, 0},
      {3500, kKeyLeft, "Left", 0, -20, 0, 0, 3500, 0},
      {3500, kKeyUp, "Up", 0, -20, 0, 0, 3500, 0},
      {3500, kKeyDown, "Down", 0, -20, 0, 16, 3442, 0.5f},
      {2000, kKeyRight, "Right", 0, -17, 3, 16, 2000, 0},
      {2000, kKeyRight, "Right", 3, -14, 6, 16, 2000, 0},
      {2000, kKeyLeft, "Left", 0, -23, -3, 16, 2000, 0},
      {2000, kKeyLeft, "Left", 3, -20, 0, 16, 2000, 0},
      {2000, kKeyUp, "Up", 3, -20, 1, 0, 2062, -0.5f},
      {2000, kKeyUp, "Up", -3, -20, -2, 0, 2062, -0.5f},
      {2000, kKeyUp, "Up", -1, -20, -1, 0, 2062, -0.5f},
      {2000, kKeyDown, "Down", 3, -20, 3, 16, 1942, 0.5f},
      {125, kKeyDown, "Down", 0, -20, 0, 0, 125, 0},  // 125 - 25 is not above 100
      {126, kKeyDown, "Down", 0, -20, 0, 16, 68, 0.5f},
      {2000, "x", "x", 3, -20, 3, 0, 2000, 0},
      {2000, platform::kKeyF1, "F1", 3, -20, 3, 0, 2000, 0},
  };
  race.set_up();
  for (const Case& c : cases) {
    // Every value a key depends on is set again for each case, and after set_up, which would
    // otherwise replace the rating and the minimum revs. For Down the limit is tested on the revs
    // less 25, not on the outcome: 126 - 25 = 101 passes, and the revs then land on 68, below the
    // minimum of 100.
    g.rating = 0.5f;
    g.turboLevel = 2;
    race.minRevs = 100;
    g.carX = -20;
    g.carY = 0;
    race.revs = c.revs;
    race.steerSpeed = c.speedBefore;
    race.steerHold = 0;
    const size_t tones = machine.tone_log().size();
    race.take_key(c.key);
    const std::string what = std::to_string(c.revs) + " revs, " + c.name;
    EXPECT_EQ(g.carX, c.carX) << what;
    EXPECT_EQ(race.steerSpeed, c.steerSpeed) << what;
    EXPECT_EQ(race.steerHold, c.steerHold) << what;
    EXPECT_EQ(race.revs, c.revsAfter) << what;
    EXPECT_EQ(g.carY, c.carY) << what;
    // The comparison adds 1 for F1 and 0 for the other keys, so this also checks that the arrows
    // make no sound.
    EXPECT_EQ(machine.tone_log().size(), tones + (c.key == platform::kKeyF1)) << "the horn";
  }
}

// Up adds the rating's share and the turbo's together to the revs, Down takes the rating's
// share off and then adds the turbo's. In single precision the grouping shows in the last bits:
// each case is one where the other grouping rounds to another value.
TEST_F(LongRaceTest, UpAddsTheRatingAndTurboSumDownSubtractsThenAdds) {
  struct Case {
    float rating;
    float turboLevel;
    float revs;
    std::string_view key;
    float revsAfter;
    float otherGrouping;  // (revs + rating x 120) + turbo for Up, revs - (rating x 120 - turbo)
  };
  using platform::kKeyDown, platform::kKeyUp;
  const Case cases[] = {
      {1.05099988f, 7, 3361.76025f, kKeyUp, 3494.88037f, 3494.88013f},
      {1.03299999f, 7, 792.960815f, kKeyUp, 923.920776f, 923.920837f},
      {1.14300001f, 7, 1907.9209f, kKeyUp, 2052.08081f, 2052.08105f},
      {0.855000019f, 5, 1940.79858f, kKeyUp, 2048.39868f, 2048.39844f},
      {0.666000009f, 4, 942.801025f, kKeyUp, 1026.72107f, 1026.72095f},
      {1.05700004f, 2, 853.519165f, kKeyUp, 982.359131f, 982.359192f},
      {1.67800009f, 7, 2242.39404f, kKeyDown, 2048.03418f, 2048.03394f},
      {1.6910001f, 7, 2243.99292f, kKeyDown, 2048.07275f, 2048.073f},
      {1.79500008f, 7, 2256.78491f, kKeyDown, 2048.38477f, 2048.38501f},
  };
  race.set_up();
  for (const Case& c : cases) {
    // Guards the table itself: if both literals rounded to the same float, the case would pass
    // with either grouping and prove nothing.
    ASSERT_NE(c.revsAfter, c.otherGrouping) << "a case where the grouping matters";
    g.rating = c.rating;
    g.turboLevel = c.turboLevel;
    // Keeps the minimum revs from turning Down away in any of the cases.
    race.minRevs = 0;
    race.revs = c.revs;
    race.take_key(c.key);
    // The comparison must be exact. Around 3494.88 neighbouring floats are about 0.00024 apart,
    // which is the whole difference between the groupings, and a check with a tolerance of a few
    // last bits would accept both.
    EXPECT_EQ(race.revs, c.revsAfter) << (c.key == kKeyUp ? "Up" : "Down") << " at " << c.revs
                                      << " revs, rating " << c.rating << ", turbo " << c.turboLevel;
  }
}

TEST_F(LongRaceTest, SteeringHoldsThenStraightensOnePixelEveryTwentySteps) {
  struct Case {
    std::int16_t hold, speed;
    std::int16_t holdAfter, speedAfter;
  };
  // When the hold reaches 0 one pixel goes off the steering, towards zero from either side, and a
  // hold of 20 begins. After a steering key sets 16, the first pixel goes in the 16th step and the
  // next ones 20 steps apart. With no steering left, the hold just runs on below zero.
  for (const Case& c : {Case{16, 3, 15, 3}, Case{1, 3, 20, 2}, Case{1, -3, 20, -2},
                        Case{1, 1, 20, 0}, Case{0, 0, -1, 0}}) {
    race.steerHold = c.hold;
    race.steerSpeed = c.speed;
    race.steering_decay();
    EXPECT_EQ(race.steerHold, c.holdAfter) << c.hold << " " << c.speed;
    EXPECT_EQ(race.steerSpeed, c.speedAfter) << c.hold << " " << c.speed;
  }
}

TEST_F(LongRaceTest, AStandingCarLosesItsSteering) {
  race.set_up();
  race.revs = 3510;  // Up took it over the edge
  race.steerSpeed = 3;
  race.steerHold = 16;
  // A key that changes neither revs nor steering, so the loss of the steering comes from the step
  // itself, because the car stands above 3500 revs.
  wheel.keys = {"x"};
  race.step();
  EXPECT_EQ(race.steerSpeed, 0);
  EXPECT_EQ(g.carX, -20);
}

TEST_F(LongRaceTest, TheEdgesOfTheRoadThrowTheCarBack) {
  race.set_up();
  struct Case {
    std::int16_t carX, speed;
    std::int16_t carXAfter, speedAfter;
  };
  // 116 and -42 are the last places still on the road. One pixel further, the car is set back by
  // 2, its steering is reversed and a tone of 100 sounds.
  for (const Case& c : {Case{117, 3, 115, -3}, Case{116, 3, 116, 3}, Case{-43, -3, -41, 3},
                        Case{-42, -3, -42, -3}}) {
    g.carX = c.carX;
    race.steerSpeed = c.speed;
    const size_t tones = machine.tone_log().size();
    race.road_edges();
    EXPECT_EQ(g.carX, c.carXAfter) << c.carX;
    EXPECT_EQ(race.steerSpeed, c.speedAfter) << c.carX;
    EXPECT_EQ(tones_from(tones),
              c.carX == c.carXAfter ? std::vector<double>{} : std::vector<double>{100})
        << c.carX;
  }
}

TEST_F(LongRaceTest, ACarPushedBackFromTheEdgeWithoutSteeringIsDrawnAgain) {
  race.set_up();
  for (const std::int16_t carX : {std::int16_t{117}, std::int16_t{-43}}) {
    g.carX = carX;
    // With no steering there is nothing to reverse and no sideways move to redraw the car
    // afterwards, so the pixels checked below have to come from road_edges itself.
    race.steerSpeed = 0;
    race.road_edges();
    // The body's red at the middle of the car, where the grey box had covered it.
    EXPECT_EQ(pixel(g.carX + 265, 35), 4) << "pushed back from " << carX;
    EXPECT_EQ(pixel(g.carX + 265, 29), 9) << "the windscreen";
  }
}

// The larger Y is ahead. A rival ahead moves across into the player's line by half its pace, and
// one behind moves 0.5 away. Outside -25 to 85 it is then pulled in by 1: 84.8 goes to 85.3 and
// back to 84.3. From -25.2, already past the limit, it makes no move away, so only the pull counts
// and it ends at -24.2.
TEST_F(LongRaceTest, TheRivalBlocksFromAheadAndKeepsOffFromBehind) {
  struct Case {
    std::int16_t carX;
    float carY, rivalX, rivalY;
    float rivalXAfter;
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 40, 50, 39, "ahead and to the right: across by pace x 0.5"},
      {0, 0, -20, 50, -19, "ahead and to the left"},
      {-20, 50, 40, 0, 40.5f, "behind, the player more than 25 to the left: away to the right"},
      {-20, 50, 5, 0, 5, "behind, 25 to the left: stays"},
      {-20, 50, 84.8f, 0, 84.3f, "no further right than 85"},
      {60, 50, 0, 0, -0.5f, "behind, the player to the right: away to the left"},
      {60, 50, -25.2f, 0, -24.2f, "no further left than -25, and pulled back in"},
      {0, 0, 90, 50, 88, "ahead far right: across, and back in from beyond 85"},
  };
  for (const Case& c : cases) {
    g.rivalPace = 2;
    g.carX = c.carX;
    g.carY = c.carY;
    g.rivalX = c.rivalX;
    g.rivalY = c.rivalY;
    race.rival_steers();
    EXPECT_NEAR(g.rivalX, c.rivalXAfter, 1e-5) << c.why;
  }
}

TEST_F(LongRaceTest, TheRivalDriftsToAStopAndBouncesOffTheEdges) {
  race.set_up();
  struct Case {
    float drift, rivalX;
    float driftAfter, rivalXAfter;
    bool bounced;
  };
  // The drift loses 0.5 first and the rival then moves by what is left. From -44.6 with drift -1
  // it reaches -45.1, is set back by 2 to -43.1, and its drift turns to 0.5. At the right edge the
  // turned drift comes out whole: 2.7 falls to 2.2 and returns as -3.
  for (const Case& c : {Case{1, 40, 0.5f, 40.5f, false}, Case{-1, 40, -0.5f, 39.5f, false},
                        Case{-1, -44.6f, 0.5f, -43.1f, true}, Case{1.5f, 104.5f, -1, 103.5f, true},
                        Case{2.7f, 104, -3, 104.2f, true}, Case{0, 40, 0, 40, false}}) {
    race.rivalDrift = c.drift;
    g.rivalX = c.rivalX;
    const size_t tones = machine.tone_log().size();
    race.rival_drifts();
    EXPECT_FLOAT_EQ(race.rivalDrift, c.driftAfter) << c.drift << " at " << c.rivalX;
    EXPECT_FLOAT_EQ(g.rivalX, c.rivalXAfter) << c.drift << " at " << c.rivalX;
    EXPECT_EQ(tones_from(tones), c.bounced ? std::vector<double>{200} : std::vector<double>{});
  }
}

TEST_F(LongRaceTest, CarsTouchWithin20AheadAnd21BehindAnd30Across) {
  struct Case {
    float dy, dx;  // rival minus player
    bool touch;
  };
  for (const Case& c :
       {Case{19.9f, 0, true}, Case{20, 0, false}, Case{-20.9f, 0, true}, Case{-21, 0, false},
        Case{0, 29.9f, true}, Case{0, 30, false}, Case{0, -29.9f, true}, Case{0, -30, false}}) {
    // The player stands away from zero so that the outcome must depend on the distance between the
    // cars and not on either position alone. The limits themselves, 20, -21 and 30 to either side,
    // no longer touch.
    g.carX = 10;
    g.carY = 50;
    g.rivalX = 10 + c.dx;
    g.rivalY = 50 + c.dy;
    EXPECT_EQ(race.cars_touch(), c.touch) << c.dy << ", " << c.dx;
  }
}

TEST_F(LongRaceTest, CollisionsPushTheCarsApartAndCostDurability) {
  struct Case {
    std::int16_t carX;
    float carY, rivalX, rivalY;
    std::int16_t carXAfter;
    float carYAfter, rivalXAfter, rivalYAfter, drift, revs;
    const char* why;
  };
  const Case cases[] = {
      {0, 40, 10, 50, -5, 37, 10.5f, 53, 1, 2200,
       "into the rival from behind, on its left: slowed and held back"},
      {10, 50, 0, 40, 15, 52, -0.1f, 38, -1, 1990, "knocked from behind, on its right: pushed on"},
      {0, 45, 2, 45, 0, 45, 2, 45, 0, 2000, "side by side and level: the cars only shake"},
  };
  race.set_up();
  for (const Case& c : cases) {
    g.carX = c.carX;
    g.carY = c.carY;
    g.rivalX = c.rivalX;
    g.rivalY = c.rivalY;
    race.revs = 2000;
    race.steerSpeed = 3;
    race.rivalDrift = 0;
    // Durability is restored for each case, so no knock, costing 1 or 2, can bring on an engine
    // failure or a rival's crash here.
    race.durability = race.rivalDurability = 40;
    race.distanceLeft = 30;
    platform::Random probe = machine.random();
    // The order of the two draws matters: the rival's loss is drawn first, the player's second. A
    // draw of 0.7 gives floor(1.4) + 1 = 2.
    const int rivalLoss = static_cast<int>(std::floor(probe.next() * 2.0f)) + 1;
    const int playerLoss = static_cast<int>(std::floor(probe.next() * 2.0f)) + 1;
    const size_t tones = machine.tone_log().size();

    EXPECT_EQ(race.crash_player(), std::nullopt) << c.why;
    EXPECT_EQ(g.carX, c.carXAfter) << c.why;
    EXPECT_FLOAT_EQ(g.carY, c.carYAfter) << c.why;
    EXPECT_FLOAT_EQ(g.rivalX, c.rivalXAfter) << c.why;
    EXPECT_FLOAT_EQ(g.rivalY, c.rivalYAfter) << c.why;
    EXPECT_EQ(race.rivalDrift, c.drift) << c.why;
    EXPECT_EQ(race.revs, c.revs) << c.why;
    EXPECT_EQ(race.steerSpeed, -3) << "the steering bounces back";
    EXPECT_EQ(race.rivalDurability, 40 - rivalLoss);
    EXPECT_EQ(race.durability, 40 - playerLoss);
    EXPECT_EQ(tones_from(tones), std::vector<double>{45});
    // The clock takes 0.895 x 0.011 - 2000 x 0.0000001 + 0.002 = 0.011645. It has to run before
    // the knock changes the revs: with the first case's 2200 the result would be off by 0.00002,
    // more than the tolerance.
    EXPECT_NEAR(race.distanceLeft, 30 - (0.895f * 0.011f - 0.0002f + 0.002f), 1e-5)
        << "the knock's own scenery step runs the race clock once";
  }
}

TEST_F(LongRaceTest, TheEngineFailsWhenTheDurabilityIsGone) {
  race.set_up();
  race.status_line();  // leaves the text cursor at row 2, column 1
  race.revs = 2000;
  // A knock costs 1 or 2, so either draw takes the durability below 1 and the failure does not
  // depend on chance.
  race.durability = 1;
  // The same positions as in the first collision case, so the knock leaves the car at (-5, 37).
  // The centre of the fire further down is worked out from that.
  g.carX = 0;
  g.carY = 40;
  g.rivalX = 10;
  g.rivalY = 50;
  g.stake = 200;
  wheel.answer = true;
  const size_t tones = machine.tone_log().size();

  EXPECT_EQ(race.crash_player(), ScreenId::garage_screen);
  EXPECT_LT(race.durability, 1);
  EXPECT_EQ(race.blastSize, 101) << "100 passes from 1";
  EXPECT_EQ(tones_from(tones), (std::vector<double>{45, 40, 80, 120, 200, 500}))
      << "the knock, the fire at sizes 10, 50 and 90, and the key";
  EXPECT_EQ(row(2), "Jouduit keskeyttamaan moottoririkon vuoksi..Havisit: 200 mk");
  EXPECT_EQ(cell_color(2, 1), 14);
  EXPECT_EQ(wheel.answered, 1);
  EXPECT_EQ(g.engineLevel, 0);
  EXPECT_EQ(g.money, 2800);
  EXPECT_EQ(g.markerY, 45);
  // The fire stays, centred on the car at (carX + 265, carY + 30) after the knock.
  const int x = -5 + 265, y = 37 + 30;
  EXPECT_EQ(pixel(x, y), 14);
  EXPECT_EQ(pixel(x + 50, y), 14) << "yellow to half the last size";
  EXPECT_EQ(pixel(x + 75, y), 4);
  EXPECT_EQ(pixel(x + 100, y), 4) << "red to the last size, 100";
  EXPECT_EQ(pixel(x + 101, y), 8);

  // The next drive-out stops at the missing engine.
  machine.clear_screen();
  // The lost engine is carried over to the drive-out through engineLevel. The screen is cleared
  // first so that row 25 can only hold the new message.
  EXPECT_EQ(check_entry(session), ScreenId::garage_screen);
  EXPECT_EQ(row(25), "Osta ensin Moottori!!");
}

TEST_F(LongRaceTest, ARivalCrashPaysAndSendsTheRivalBackSlower) {
  race.set_up();
  race.revs = 2000;
  race.rivalDurability = 1;
  race.durability = 40;
  // The same positions as in the second collision case: the knock leaves the player at (15, 52)
  // and the rival at (-0.1, 38), the places the pixel checks below use.
  g.carX = 10;
  g.carY = 50;
  g.rivalX = 0;
  g.rivalY = 40;
  g.rivalPace = 1.2f;
  const size_t tones = machine.tone_log().size();
  const long counts = wheel.counts;

  EXPECT_EQ(race.crash_player(), std::nullopt) << "the race goes on";
  // The rival comes back with 4, not with its starting durability, so a few more knocks of 1 or 2
  // make it crash again.
  EXPECT_EQ(race.rivalDurability, 4);
  EXPECT_EQ(race.blastSize, 31) << "31 passes from the step's 0";
  EXPECT_EQ(tones_from(tones), (std::vector<double>{45, 40, 80, 120}));
  EXPECT_EQ(wheel.counts - counts, 1) << "one pause, at size 25";
  EXPECT_EQ(g.money, 3020);
  EXPECT_EQ(g.rivalY, -50);
  EXPECT_FLOAT_EQ(g.rivalPace, 1.0f);
  // The wreck at (rivalX + 265, rivalY + 30) after the knock is covered in road grey.
  const int x = std::lround(-0.1f + 265), y = 38 + 30;
  for (int dx : {-30, -15, 0, 15, 30}) EXPECT_EQ(pixel(x + dx, y), 8) << dx;
  // The grey reached over the rear half of the player's car beside the wreck, knocked on to
  // (15, 52): the car is drawn again over the cover.
  for (int dx : {255, 265, 275}) EXPECT_EQ(pixel(15 + dx, 52 + 25), 4) << "the body at " << dx;
  EXPECT_EQ(pixel(15 + 252, 52 + 25), 9) << "a side window";
}

TEST_F(LongRaceTest, TheRaceClockRunsWhileMovingAndFillsAStandingCar) {
  struct Case {
    float revs, fuel;
    float fuelAfter, distanceAfter;
  };
  // Rating 0.5: 0.00075 litres a clock, and 0.0055 - revs x 0.0000001 + 0.002 of the distance.
  const Case cases[] = {
      {3600, 4.9f, 44.9f, 40},
      {3600, 5, 5, 40},
      {3501, 4, 44, 40},
      {3500, 4, 4 - 0.00075f, 40 - 0.00715f},
      {1000, 30, 30 - 0.00075f, 40 - 0.0074f},
      {0, 30, 30 - 0.00075f, 40 - 0.0075f},
  };
  // Above 3500 revs the car stands: nothing is burnt, the distance stays, and less than 5 litres
  // gets 40 more. Exactly 3500 already counts as moving for the clock, although take_key still
  // ignores steering and Up at that value.
  for (const Case& c : cases) {
    g.rating = 0.5f;
    g.fuel = c.fuel;
    race.revs = c.revs;
    race.distanceLeft = 40;
    race.race_clock();
    EXPECT_NEAR(g.fuel, c.fuelAfter, 1e-5) << c.revs << " revs, " << c.fuel << " litres";
    EXPECT_NEAR(race.distanceLeft, c.distanceAfter, 1e-5) << c.revs << " revs";
  }
}

TEST_F(LongRaceTest, AStepRunsTheClockTwice) {
  race.set_up();
  race.revs = 2000;
  race.distanceLeft = 40;
  g.fuel = 20;
  race.step();
  // Two clocks of 0.011645 take 0.02329 a step. No key is queued, so the revs stay at 2000 for
  // both.
  EXPECT_NEAR(race.distanceLeft, 40 - 2 * (0.895f * 0.011f - 0.0002f + 0.002f), 1e-5);
  EXPECT_NEAR(g.fuel, 20 - 2 * 0.895f * 0.0015f, 1e-5);
}

TEST_F(LongRaceTest, ACarStartingBelowFiveLitresIsFilledAtOnceAndShowsItsFuel) {
  g.fuel = 3;
  race.set_up();
  race.step();
  EXPECT_EQ(g.fuel, 43) << "filled in the very first step, standing";
  EXPECT_EQ(row(1).substr(61, 10), "Bensa: 3 l") << "shown before the fill";
  EXPECT_EQ(cell_color(1, 62), 5);
  race.step();
  EXPECT_EQ(row(1).substr(61, 10), "Bensa: 3 l") << "and left on the screen";
  // The fill left 43 litres, so the fuel has to be lowered again, and the revs brought to a moving
  // value, to show that the fill is for a standing car only.
  g.fuel = 4.5f;
  race.revs = 2000;
  race.step();
  EXPECT_EQ(row(1).substr(61, 10), "Bensa: 4 l");
  EXPECT_LT(g.fuel, 4.5f) << "a moving car gets no free fuel";
}

TEST_F(LongRaceTest, EveryStepWaitsOnceInItsPause) {
  race.set_up();
  for (float revs : {3600.0f, 2000.0f, 1.0f, 0.4f, -50.0f}) {
    race.revs = revs;
    const long counts = wheel.counts;
    race.step();
    // The wheel depends on this too: a step without its wait would put two looks in a row, and the
    // second would be taken for a message.
    EXPECT_EQ(wheel.counts - counts, 1) << revs << " revs: one wait, also when it counts nothing";
  }
}

TEST_F(LongRaceTest, ThePauseCountsHalfTheRevsRoundedToEven) {
  struct Case {
    float revs;
    long counts;
  };
  // Halves go to the even neighbour: 2001 gives 1000.5 and counts 1000, 2003 gives 1001.5 and
  // counts 1002. Negative revs count nothing, and from 65534 upwards the count stays at 32767,
  // even for a value near the largest float.
  for (const Case& c :
       {Case{3600, 1800}, Case{2001, 1000}, Case{2003, 1002}, Case{3, 2}, Case{1, 0}, Case{-50, 0},
        Case{65534, 32767}, Case{65536, 32767}, Case{3.4e38f, 32767}}) {
    race.revs = c.revs;
    const platform::Nanos before = machine.now();
    race.pause();
    EXPECT_EQ(machine.now() - before, c.counts * platform::costs::kCount) << c.revs;
  }
}

class OutOfFuel : public LongRaceTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(OutOfFuel, OnTheVeryFirstStepAtRow20) {
  g.stake = GetParam();
  // No key is queued, so the car stands and burns nothing: half a litre already counts as empty.
  // That has to be judged before the clock's fill for a standing car, which would add 40 litres
  // and let the race go on.
  g.fuel = 0.5f;
  wheel.answer = true;
  EXPECT_EQ(run(), ScreenId::garage_screen);
  // The ten blanks bring the comparison to column 25, the last one before the road.
  EXPECT_EQ(row(20).substr(0, 25), "BENSA LOPPUI!!!" + std::string(10, ' '));
  EXPECT_NE(cell_color(20, 1), 0) << "seen against the plain rival and the top-class one";
  EXPECT_EQ(wheel.answered, 1);
  // The stake is taken whether or not the player can afford it: with 10000 the money ends at
  // -7000.
  EXPECT_EQ(g.money, 3000 - g.stake);
  EXPECT_EQ(g.fuel, 0);
  EXPECT_EQ(g.markerY, 45);
}

INSTANTIATE_TEST_SUITE_P(Stakes, OutOfFuel, ::testing::Values(100, 10000));

struct ResultCase {
  const char* name;
  float carY, rivalY;
  std::int16_t stake;
  // An empty line means that nothing is printed, and a colour of 0 below goes with it and skips
  // the colour check.
  const char* line;
  int color;
  std::int16_t money;
  std::int16_t longTitles;
};

class Result : public LongRaceTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Result, PaysTakesOrLeavesTheStakeAfterAKey) {
  const ResultCase& c = GetParam();
  g.stake = c.stake;
  race.set_up();
  race.status_line();
  g.carY = c.carY;
  g.rivalY = c.rivalY;
  EXPECT_THROW(race.result(), NoKey) << "a key is awaited, even when nothing is said";
  // The road crosses row 2 from column 26 on.
  const std::string line = c.line;
  // A short line is compared with blanks up to column 25, so the level race proves that the row is
  // really empty. A longer one is compared over its own length only, as the road follows it.
  EXPECT_EQ(row(2).substr(0, std::max<size_t>(line.size(), 25)),
            line + std::string(line.size() < 25 ? 25 - line.size() : 0, ' '));
  if (c.color) {
    EXPECT_EQ(cell_color(2, 1), c.color);
  }

  wheel.answer = true;
  // result() now runs a second time from its beginning, so the money is set again to a known sum
  // after the call that was cut off.
  g.money = 1000;
  EXPECT_EQ(race.result(), ScreenId::garage_screen);
  EXPECT_EQ(g.money, c.money);
  EXPECT_EQ(g.longTitles, c.longTitles);
  EXPECT_EQ(wheel.answered, c.longTitles ? 2 : 1) << "the championship takes a key of its own";
  EXPECT_EQ(g.carName.empty(), c.longTitles > 0) << "the champion's car is sold";
  EXPECT_EQ(g.markerY, 45);
}

// Half a pixel decides the race, and level cars leave the money alone. Beating the 10000 driver
// gives 1000 + 10000 + 20000 = 31000, which still fits the 16-bit field, while 8000 brings no
// title. A loss may take the money below zero, here to -9000.
INSTANTIATE_TEST_SUITE_P(
    Finish, Result,
    ::testing::Values(
        ResultCase{"Won", 60, 59.5f, 100, "Onneksi olkoon, Voitit 100 mk", 14, 1100, 0},
        ResultCase{"Lost", 59.5f, 60, 100, "Havisit juuri  100 mk!!", 2, 900, 0},
        ResultCase{"Level", 60, 60, 100, "", 0, 1000, 0},
        ResultCase{"TitleFromTheTopDriver", 60, 10, 10000, "Onneksi olkoon, Voitit 10000 mk", 14,
                   1000 + 10000 + 20000, 1},
        ResultCase{"NoTitleFromTheSecond", 60, 10, 8000, "Onneksi olkoon, Voitit 8000 mk", 14, 9000,
                   0},
        ResultCase{"LostToTheTopDriver", 10, 60, 10000, "Havisit juuri  10000 mk!!", 2, -9000, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LongRaceTest, ADriverAtLowRevsLeavesTheWeakestRivalBehind) {
  // Turbo and exhaust too: rating 1.543. Twenty Downs take the revs from 3600 to 36.
  g.turboLevel = 7;
  g.exhaustLevel = 10;
  // Each Down takes 1.543 x 120 - 7 = 178.16 revs, so twenty leave 3600 - 3563.2 = 36.8. The last
  // one starts from about 215, and 215 less 25 is still above the minimum of 100, so none of them
  // is refused.
  for (int i = 0; i < 20; ++i) wheel.keys.push_back(platform::kKeyDown);
  wheel.answer = true;
  EXPECT_EQ(run(), ScreenId::garage_screen);
  EXPECT_EQ(row(2).substr(0, 29), "Onneksi olkoon, Voitit 100 mk");
  EXPECT_EQ(g.money, 3100);
  // At these revs a step sets the rival back by 1.05 x 1.543 + 0.1, about 1.72, far more than it
  // gained while the car was getting under way.
  EXPECT_GT(g.carY, g.rivalY);
  EXPECT_NEAR(g.carY, 20 * 1.543f, 1e-3) << "the car moves on the road only with Down";
  // One clock burns 1.543 x 0.0015 = 0.00231 litres and takes about 0.01897 of the distance. 4.76
  // litres is some 2056 clocks, or 39 of the 40.
  EXPECT_NEAR(g.fuel, 20 - 4.76f, 0.01f) << "0.0015 litres for every 0.019 of distance at 36 revs";
  EXPECT_EQ(g.markerY, 45);
  EXPECT_EQ(wheel.answered, 1);
}

// The replay of a first long race, run in a folder of its own: its shots are the golden tests'.
std::string run_replay(const std::string& name) {
  const replay::Outcome o = testing::play_replay(name).outcome;
  EXPECT_EQ(o.exitStatus, 0) << o.error;
  return o.stateJson;
}

using testing::json_field;

TEST(LongRaceReplay, AFirstLongRaceIsLostAndPaidFor) {
  const std::string state = run_replay("long_race.txt");
  // Fields are compared as raw JSON text, so a string keeps its quotes and a number has none.
  EXPECT_EQ(json_field(state, "screen"), "\"garage_screen\"");
  EXPECT_EQ(json_field(state, "rivalName"), "\"Mutkalan Veera\"");
  EXPECT_EQ(json_field(state, "stake"), "100") << "twice her 50 mk";
  // 10000 less 1000 for the Fiat and the 100 mk stake.
  EXPECT_EQ(json_field(state, "money"), "8900");
  EXPECT_EQ(json_field(state, "fuel"), "7") << "9.54 litres after the drive-out, two of them raced";
  EXPECT_EQ(json_field(state, "markerY"), "45");
  EXPECT_EQ(json_field(state, "longTitles"), "0");
}

TEST(LongRaceReplay, AnEngineFailureLeavesNoEngineForTheNextRace) {
  const std::string state = run_replay("engine_failure.txt");
  EXPECT_EQ(json_field(state, "engineLevel"), "0");
  // The same sum as in the lost race: the failure costs the 100 mk stake once, and the refused
  // drive-out takes nothing more.
  EXPECT_EQ(json_field(state, "money"), "8900");
  EXPECT_EQ(json_field(state, "screen"), "\"garage_screen\"")
      << "the drive-out stopped at the missing engine instead of opening the ladder";
  // The race itself would have left 45, as in the first replay. 135 shows that the player had gone
  // back to the races and was turned away there.
  EXPECT_EQ(json_field(state, "markerY"), "135") << "the marker stays on the races";
}

}  // namespace
}  // namespace kiihdytys::racing

// From the garage to the start: the drive-out and its trail, the requirement check, the
// ladder of thirteen drivers with their limits, and the choice between the two races.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/replay/replay.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "racing/drive_out.h"
#include "racing/ladder.h"
#include "support/fixture.h"
#include "support/replays.h"

namespace kiihdytys::racing {
namespace {

using career::GameState;
using career::ScreenId;
using platform::kKeyDown;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::Rig;

// Gives the least state that passes the entry check: engine, carburettor and gearbox all at level
// 1, so a test can zero one of them and know which refusal follows. No rating is set here, though
// the fuel checks count on 0.092 for this car. From carY 10 the slide to 181 takes 171 steps, and
// markerY 135 is the garage line that leads to the races.
void fit_fiat_127(GameState& g) {
  g.carName = "Fiat 127";
  g.carColor = 4;
  g.engineLevel = g.carbLevel = 1;
  g.gearboxLevel = 1;
  g.fuel = 10;
  g.money = 9000;
  g.carX = 300;
  g.carY = 10;
  g.markerY = 135;
}

// The colour a text cell was printed in: its first lit pixel.
int cell_color(const Rig& rig, int row, int column) {
  // Rows and columns count from 1 and cells are 8 x 8 pixels, so row 25, column 1 starts at pixel
  // (0, 192). Any non-zero pixel counts as lit, which holds only while the cell's background is
  // black.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (const int c = rig.pixel(8 * (column - 1) + x, 8 * (row - 1) + y)) return c;
    }
  }
  // 0 means nothing was lit: a blank cell, or a glyph printed in black.
  return 0;
}

// Counts the counted-loop wait points, where the window shows a frame.
struct CountingBackend : platform::HeadlessBackend {
  long counts = 0;
  void wait_point(platform::Machine& m, platform::WaitKind kind) override {
    // Only Count waits are tallied, but every kind is still passed on, so the machine runs as it
    // would with the plain headless backend.
    if (kind == platform::WaitKind::Count) ++counts;
    HeadlessBackend::wait_point(m, kind);
  }
};

TEST(DriveOut, SlidesDownLeavingTwoTracksThenOpensTheLadder) {
  CountingBackend backend;
  platform::Machine m{backend};
  career::Session s{m};
  fit_fiat_127(s.state);
  s.state.carName = "Renault Clio";  // no dark rear band to cover the cleared row
  // Starts away from 8 so that the last check shows the marker being put back on the first driver.
  s.entry.ladderRow = 15;
  EXPECT_EQ(drive_out(s), ScreenId::ladder_screen);
  EXPECT_EQ(s.state.carY, 181);
  EXPECT_EQ(backend.counts, 171) << "one wait point for each pixel of the slide";
  // At y 100 the box's edges x 548..551 and 579..582 stay grey; between them the black line of
  // each step has cleared the patch.
  EXPECT_EQ(m.screen().pixel(548, 100), 8);
  EXPECT_EQ(m.screen().pixel(551, 100), 8);
  EXPECT_EQ(m.screen().pixel(552, 100), 0);
  EXPECT_EQ(m.screen().pixel(578, 100), 0);
  EXPECT_EQ(m.screen().pixel(579, 100), 8);
  EXPECT_EQ(m.screen().pixel(582, 100), 8);
  EXPECT_EQ(m.screen().pixel(583, 100), 0);
  // 10 - 0.46 leaves 9.54 litres. The comparison has a tolerance because the product is worked out
  // in floating point.
  EXPECT_NEAR(s.state.fuel, 10 - 0.092f * 5, 1e-5) << "rating x 5 litres for the trip";
  EXPECT_EQ(s.entry.ladderRow, 8);
}

TEST(DriveOut, AMissingPartIsNamedAtTheBottomAndTheGarageFollows) {
  struct Case {
    void (*remove)(GameState&);
    const char* message;
  };
  // The last case lacks two parts at once and pins the order of the check: the engine is named
  // before the carburettor.
  const Case cases[] = {
      {[](GameState& g) { g.engineLevel = 0; }, "Osta ensin Moottori!!"},
      {[](GameState& g) { g.gearboxLevel = 0; }, "Osta ensin Vaihdelaatikko!!"},
      {[](GameState& g) { g.carbLevel = 0; }, "Osta ensin Kaasutin!!"},
      {[](GameState& g) { g.engineLevel = g.carbLevel = 0; }, "Osta ensin Moottori!!"},
  };
  for (const Case& c : cases) {
    Rig rig;
    fit_fiat_127(rig.g);
    c.remove(rig.g);
    rig.machine.keep_tone_log(true);
    // Stays empty if the machine never idles, so a refusal that failed to wait for a key would
    // fail the comparison below instead of passing unseen.
    std::optional<std::string> shown;
    // The row has to be read while the message waits for its key. The blank pushed afterwards is
    // what lets drive_out return.
    rig.backend.onIdle = [&](platform::Machine& m) {
      shown = rig.row_text(25).substr(0, 30);  // the trail crosses the row further right
      m.keys().push(" ");
    };
    EXPECT_EQ(drive_out(rig.session), ScreenId::garage_screen) << c.message;
    EXPECT_EQ(rig.g.carY, 181) << "the drive-out runs to its end first";
    // The padding to 30 cells also proves that nothing else is printed to the right of the message
    // in that stretch.
    EXPECT_EQ(shown, c.message + std::string(30 - strlen(c.message), ' '));
    // A line end on row 25 scrolls rows 1 to 24 up by one, which would spoil the picture above the
    // message.
    EXPECT_EQ(rig.machine.screen().scrolls(), 0) << "no line end on row 25";
    EXPECT_EQ(rig.g.fuel, 10) << "no fuel used";
    EXPECT_EQ(rig.g.markerY, 135) << "the marker stays on the races";
    ASSERT_EQ(rig.machine.tone_log().size(), 2u) << "the message ends as every message does";
  }
}

// The message takes the colour the car's picture left, unless that is black: a grille
// (Volvo 240) or the dark headlight rims of a white or yellow car end the picture in black.
TEST(DriveOut, AMissingPartIsNamedInAColourThatCanBeRead) {
  struct Case {
    const char* car;
    std::int16_t carColor;
    std::int16_t windowSticker;
    int textColor;
  };
  const Case cases[] = {
      {"Volvo 240", 4, 0, 14},
      {"Fiat 127", 15, 0, 14},
      {"Fiat 127", 14, 0, 14},
      {"Datsun Bluebird", 1, 0, 14},
      {"Fiat 127", 4, 1, 4},   // the sticker ends the picture in the
                               // body's red
      {"Fiat 127", 4, 0, 14},  // the headlights' yellow
  };
  for (const Case& c : cases) {
    Rig rig;
    fit_fiat_127(rig.g);
    rig.g.carName = c.car;
    rig.g.carColor = c.carColor;
    rig.g.windowSticker = c.windowSticker;
    rig.g.engineLevel = 0;
    std::optional<int> color;
    rig.backend.onIdle = [&](platform::Machine& m) {
      // Samples the "O" of "Osta", the first cell of the message, while it is still on the screen.
      color = cell_color(rig, 25, 1);
      m.keys().push(" ");
    };
    EXPECT_EQ(drive_out(rig.session), ScreenId::garage_screen);
    EXPECT_EQ(color, c.textColor) << c.car << " in colour " << c.carColor;
    EXPECT_EQ(rig.row_text(25).substr(0, 21), "Osta ensin Moottori!!") << c.car;
  }
}

// Only a replay puts the car anywhere but at the garage's place before the drive-out: one set
// higher up, even so far that adding a pixel no longer moves it, slides from the garage's place.
TEST(DriveOut, ACarSetAboveTheGarageStartsFromItsPlace) {
  // Floats near 1e8 lie 8 apart, so -1e8 + 1 is still -1e8 and a slide counting up from there
  // would never reach 181. 9 is the near case, a single pixel above the garage's place at 10.
  for (const float carY : {-3.4e38f, -1e8f, 9.0f}) {
    Rig rig;
    fit_fiat_127(rig.g);
    rig.g.carY = carY;
    const platform::Nanos before = rig.machine.now();
    EXPECT_EQ(drive_out(rig.session), ScreenId::ladder_screen) << carY;
    EXPECT_EQ(rig.g.carY, 181) << carY;
    // A second rig left at carY 10 supplies the reference time. Equal machine time stands for an
    // equal number of steps, so no extra pixel was slid even from 9.
    Rig plain;
    fit_fiat_127(plain.g);
    drive_out(plain.session);
    EXPECT_EQ(rig.machine.now() - before, plain.machine.now()) << "the same 171 steps";
  }
}

// Calls check_entry directly, without the slide. The trip costs rating x 5 litres, so with 1 litre
// in the tank any rating above 0.2 takes the fuel below zero; the high engine and turbo levels see
// to that. Fuel is no condition for entry.
TEST(DriveOut, AFullTankStillEntersAndMayGoNegative) {
  Rig rig;
  fit_fiat_127(rig.g);
  rig.g.engineLevel = 9;
  rig.g.turboLevel = 7;
  rig.g.fuel = 1;
  EXPECT_EQ(check_entry(rig.session), ScreenId::ladder_screen);
  EXPECT_LT(rig.g.fuel, 0) << "the garage lifts it back to 0 on the next visit";
}

// The ladder as the players meet it: every driver's stake, limits and pace, independent of
// the screen's own table.
struct Driver {
  // The text row on the ladder screen, which is also the ladderRow value that selects the driver.
  // The place on the ladder is row - 7: row 8 is the first driver, row 20 the thirteenth.
  int row;
  const char* name;
  std::int16_t stake;
  // Both limits are strict: money must be above this one and the rating below the next. An empty
  // limit is not checked at all, which differs from a limit of 0, since that would turn away a
  // player in debt.
  std::optional<std::int16_t> moneyAbove;
  std::optional<float> ratingBelow;
  float pace;
};
// The stake and the money limit are separate columns because they differ for Ronni Sutinen, who
// races for 80 but wants more than 100.
const Driver kDrivers[] = {
    {8, "Aarni Lumikallo", 5000, 5000, std::nullopt, 2.5f},
    {9, "Eero Vilppu", 4000, 4000, 2.2f, 2.2f},
    {10, "Otso Harjunen", 3000, 3000, 2.1f, 2.0f},
    {11, "Into Raju", 2000, 2000, 2.0f, 1.8f},
    {12, "Tuure Kaasala", 1500, 1500, 1.8f, 1.5f},
    {13, "Ilo Verho", 1000, 1000, 1.6f, 1.2f},
    {14, "Veini Rautakorpi", 800, 800, 1.4f, 1.0f},
    {15, "Pena Vauhkola", 600, 600, 1.2f, 0.85f},
    {16, "K.J Sumppila", 400, 400, 1.0f, 0.7f},
    {17, "Osmo Kiitonen", 200, 200, 0.8f, 0.55f},
    {18, "Uljas Nopa", 100, 100, 0.6f, 0.4f},
    {19, "Ronni Sutinen", 80, 100, 0.4f, 0.3f},
    {20, "Mutkalan Veera", 50, std::nullopt, std::nullopt, 0.2f},
};

struct Challenge {
  // Points into kDrivers, which lives as long as the program, so the copies made by the vector
  // stay valid.
  const Driver* driver;
  std::int16_t money;
  float rating;
  bool accepts;
  std::string why;
};

// Tries each limit from both sides while the other condition is met, so one condition alone
// decides each result. The eleven drivers with both limits give four challenges each, Aarni
// Lumikallo three and Mutkalan Veera four: 51 in all.
std::vector<Challenge> challenges() {
  std::vector<Challenge> out;
  for (const Driver& d : kDrivers) {
    // The largest float below the limit, the closest rating that must still be accepted. Without a
    // limit, 9 stands in as a rating above every limit in the table.
    const float fine = d.ratingBelow ? std::nextafter(*d.ratingBelow, 0.0f) : 9.0f;
    if (d.moneyAbove) {
      out.push_back({&d, *d.moneyAbove, fine, false, "money exactly at the limit"});
      out.push_back({&d, static_cast<std::int16_t>(*d.moneyAbove + 1), fine, true, "1 mk more"});
    } else {
      out.push_back({&d, 0, fine, true, "no money"});
      out.push_back({&d, -1, fine, true, "in debt"});
      out.push_back({&d, -32768, fine, true, "deepest debt"});
    }
    // One mark above the limit, for example 5001 for Aarni Lumikallo, so that money cannot be the
    // cause of a refusal in the rating cases.
    const std::int16_t enough = d.moneyAbove ? static_cast<std::int16_t>(*d.moneyAbove + 1) : 0;
    if (d.ratingBelow) {
      out.push_back({&d, enough, *d.ratingBelow, false, "rating exactly at the limit"});
      out.push_back({&d, enough, fine, true, "rating just below"});
    } else {
      out.push_back({&d, enough, 9.0f, true, "no rating limit"});
    }
  }
  return out;
}

TEST(Ladder, EachDriverAcceptsOnlyAboveTheMoneyAndBelowTheRating) {
  for (const Challenge& c : challenges()) {
    const Driver& d = *c.driver;
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.money = c.money;
    rig.g.rating = c.rating;
    // The stake 1, the name "before" and the pace 9 match no driver, so a value left alone by a
    // refusal can be told from one that was written.
    rig.g.stake = 1;
    rig.g.rivalName = "before";
    rig.g.rivalPace = 9;
    rig.session.entry.ladderRow = static_cast<std::int16_t>(d.row);
    rig.session.entry.typeRow = 10;
    rig.feed({kKeySpace, "x"});  // the second key ends a refusal
    const auto next = rig.step(ScreenId::ladder_screen);
    const std::string what = std::string(d.name) + ", " + c.why;
    // Checked before the branch because the race type marker goes back to its first line on a
    // refusal too.
    EXPECT_EQ(rig.session.entry.typeRow, 8) << what;
    if (c.accepts) {
      EXPECT_EQ(next, ScreenId::race_type_screen) << what;
      EXPECT_EQ(rig.g.stake, d.stake) << what;
      EXPECT_EQ(rig.g.rivalName, d.name) << what;
      EXPECT_EQ(rig.g.rivalPace, d.pace) << what;
      EXPECT_EQ(rig.session.entry.ladderRow, 8) << what;
      ASSERT_EQ(rig.machine.tone_log().size(), 1u) << what;
      EXPECT_EQ(rig.machine.tone_log()[0].freqHz, 1000) << what;
    } else {
      EXPECT_EQ(next, ScreenId::ladder_screen) << what;
      EXPECT_EQ(rig.row_text(22),
                "  Kilpailija ei uskalla lahtea kilpaileen,Tai sinulla ei ole tarpeeksi rahaa")
          << what;
      // The message starts with two blanks, so column 3 is its first cell with a lit pixel.
      EXPECT_EQ(cell_color(rig, 22, 3), 2) << what;
      EXPECT_EQ(rig.g.stake, 1) << what << ": a refusal changes nothing";
      EXPECT_EQ(rig.g.rivalName, "before") << what;
      EXPECT_EQ(rig.session.entry.ladderRow, d.row) << what << ": the marker stays";
    }
  }
}

TEST(Ladder, TheTwelfthDriverWantsMoreThan100ForHis80) {
  // 81 covers the stake of 80 and 100 sits exactly on the limit; both are refused. The rating of
  // 0.1 is well below his 0.4, so only the money can be the reason.
  for (const int money : {81, 100}) {
    Rig rig;
    rig.g.money = static_cast<std::int16_t>(money);
    rig.g.rating = 0.1f;
    rig.session.entry.ladderRow = 19;
    rig.feed({kKeySpace, "x"});
    EXPECT_EQ(rig.step(ScreenId::ladder_screen), ScreenId::ladder_screen) << money;
  }
}

TEST(Ladder, ShowsTheDriversTheMoneyAndTheMarker) {
  Rig rig;
  rig.g.money = 9000;
  rig.session.entry.ladderRow = 20;
  rig.step(ScreenId::ladder_screen);
  EXPECT_EQ(rig.row_text(5), std::string(21, ' ') + "Kiihytyskisojen 1 sarjan kilpailijat");
  EXPECT_EQ(cell_color(rig, 5, 22), 11);
  const std::string pad(27, ' ');
  EXPECT_EQ(rig.row_text(8), pad + "1.Aarni Lumikallo   - 5000 mk");
  EXPECT_EQ(rig.row_text(14), pad + "7.Veini Rautakorpi  - 800 mk");
  EXPECT_EQ(rig.row_text(19), pad + "12.Ronni Sutinen    - 80 mk");
  // The 24 blanks, the marker and two more blanks make 27 cells, so the marked line keeps the same
  // columns as the others. The list spells this name with a small v, while the stored rival name
  // has a capital one.
  EXPECT_EQ(rig.row_text(20), std::string(24, ' ') + "\xAF  13.Mutkalan veera   - 50 mk");
  EXPECT_EQ(rig.row_text(21), pad + "Peru Haaste, takaisin tallille");
  EXPECT_EQ(rig.row_text(25), std::string(29, ' ') + "Raha: 9000 mk");
  EXPECT_EQ(cell_color(rig, 25, 30), 12);
  for (int row = 8; row <= 20; ++row) {
    // find counts from 0 and lands on the blank before the dash: 27 cells of margin, then 19
    // characters. The dash itself is one further on.
    EXPECT_EQ(rig.row_text(row).find(" - "), 27u + 19u) << "the dash is the 21st character";
  }
  EXPECT_EQ(rig.machine.screen().scrolls(), 0);
}

TEST(Ladder, MarkerMovesWithinTheLinesAndTheLastLineGoesHome) {
  struct Case {
    std::int16_t from;
    std::string_view key;
    std::int16_t to;
    bool tone;
  };
  // Row 21 is the line below the thirteen drivers that leads back to the garage, so the marker's
  // range is 8 to 21.
  const Case cases[] = {
      {8, kKeyUp, 8, false},
      {8, kKeyDown, 9, true},
      {21, kKeyDown, 21, false},
      {21, kKeyUp, 20, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.session.entry.ladderRow = c.from;
    rig.feed({c.key});
    const auto next = rig.step(ScreenId::ladder_screen);
    if (c.tone) {
      // A real move returns the ladder itself as the next screen. A key at either end leaves the
      // screen waiting, and the step stops once the fed keys have run out.
      EXPECT_EQ(next, ScreenId::ladder_screen) << c.from;
    } else {
      EXPECT_TRUE(next.stopped) << c.from << ": at the end the key does nothing";
    }
    EXPECT_EQ(rig.session.entry.ladderRow, c.to) << c.from;
    EXPECT_EQ(rig.machine.tone_log().size(), c.tone ? 1u : 0u) << c.from;
    if (c.tone) {
      EXPECT_EQ(rig.machine.tone_log()[0].freqHz, 40);
    }
  }

  Rig home;
  home.g.markerY = 135;
  home.session.entry.ladderRow = 21;
  home.feed({kKeySpace});
  EXPECT_EQ(home.step(ScreenId::ladder_screen), ScreenId::garage_screen);
  EXPECT_EQ(home.g.markerY, 135) << "back on '- Lahde Kisoihin -'";
}

TEST(RaceType, OffersTheStakeAndTwiceItForTheLongRace) {
  Rig rig;
  rig.g.rivalName = "Aarni Lumikallo";
  rig.g.stake = 5000;
  rig.step(ScreenId::race_type_screen);
  EXPECT_EQ(rig.row_text(5),
            std::string(9, ' ') + "Valitse kilpailumuoto Aarni Lumikallo vastaan.");
  EXPECT_EQ(cell_color(rig, 5, 10), 12);
  EXPECT_EQ(rig.row_text(8),
            std::string(24, ' ') + "\xAF  Lyhyt Kiihytyskilpailu  Voitto: 5000 mk");
  EXPECT_EQ(rig.row_text(9), std::string(27, ' ') + "Pitkanmatkan kilpailu Voitto: 10000 mk");
  EXPECT_EQ(rig.row_text(10), std::string(27, ' ') + "Valitse toinen kuljettaja");
  EXPECT_EQ(cell_color(rig, 9, 28), 14);

  struct Case {
    std::int16_t row;
    ScreenId opens;
    std::int16_t stake;
  };
  // The stake is doubled only when the long race is chosen. Offering 10000 on the screen does not
  // touch it, so going back to the ladder leaves 5000.
  for (const Case& c : {Case{8, ScreenId::short_race, 5000}, Case{9, ScreenId::long_race, 10000},
                        Case{10, ScreenId::ladder_screen, 5000}}) {
    Rig choose;
    choose.g.stake = 5000;
    choose.session.entry.typeRow = c.row;
    choose.session.entry.ladderRow = 8;
    choose.feed({kKeySpace});
    EXPECT_EQ(choose.step(ScreenId::race_type_screen), c.opens) << c.row;
    EXPECT_EQ(choose.g.stake, c.stake) << c.row;
  }
}

TEST(RaceType, MarkerStaysOnItsThreeLines) {
  struct Case {
    std::int16_t from;
    std::string_view key;
    std::int16_t to;
  };
  for (const Case& c :
       {Case{8, kKeyUp, 8}, Case{8, kKeyDown, 9}, Case{10, kKeyDown, 10}, Case{10, kKeyUp, 9}}) {
    Rig rig;
    rig.session.entry.typeRow = c.from;
    rig.feed({c.key});
    const auto next = rig.step(ScreenId::race_type_screen);
    if (c.to != c.from) {
      EXPECT_EQ(next, ScreenId::race_type_screen) << c.from;
    } else {
      EXPECT_TRUE(next.stopped) << c.from << ": at the end the key does nothing";
    }
    EXPECT_EQ(rig.session.entry.typeRow, c.to) << c.from;
  }
}

TEST(RaceEntry, AnotherDriverReturnsToTheLadderOnTheFirstDriver) {
  Rig rig;
  rig.g.money = 9000;
  rig.g.rating = 0.1f;
  rig.session.entry.ladderRow = 8;
  // Down to the fourth driver, challenge him, then "Valitse toinen kuljettaja".
  rig.feed({kKeyDown, kKeyDown, kKeyDown, kKeySpace, kKeyDown, kKeyDown, kKeySpace});
  EXPECT_EQ(rig.run_from(ScreenId::ladder_screen), ScreenId::ladder_screen);
  // Leaving the race type screen does not undo the challenge: the rival's name stays until another
  // driver accepts.
  EXPECT_EQ(rig.g.rivalName, "Into Raju");
  EXPECT_EQ(rig.session.entry.ladderRow, 8);
  EXPECT_EQ(rig.row_text(8).substr(24, 1), "\xAF");
}

TEST(TypicalRun, ANewCareerRacesTheLastDriverAndComesBack) {
  const replay::Outcome o = testing::play_replay("typical_run.txt").outcome;
  // Stops here if the replay failed, since the fields below mean something only after a complete
  // run.
  ASSERT_EQ(o.exitStatus, 0) << o.error;
  // json_field hands back the raw JSON text, so strings are compared with their quotes and numbers
  // as plain digits.
  EXPECT_EQ(testing::json_field(o.stateJson, "screen"), "\"garage_screen\"");
  EXPECT_EQ(testing::json_field(o.stateJson, "carName"), "\"Fiat 127\"");
  EXPECT_EQ(testing::json_field(o.stateJson, "rivalName"), "\"Mutkalan Veera\"");
  EXPECT_EQ(testing::json_field(o.stateJson, "stake"), "50");
  // 10000 less 1000 for the car, and the 50 mk stake lost: the Fiat's 0.092 is no match for
  // 0.2.
  EXPECT_EQ(testing::json_field(o.stateJson, "money"), "8950");
  // 10 - 0.46 is 9.54, and the cut drops the fraction where rounding would give 10.
  EXPECT_EQ(testing::json_field(o.stateJson, "fuel"), "9")
      << "10 litres less 0.092 x 5, cut to whole litres";
  EXPECT_EQ(testing::json_field(o.stateJson, "markerY"), "45");
}

}  // namespace
}  // namespace kiihdytys::racing

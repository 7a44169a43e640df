// Sponsor offers: the offer from the rating and the looks, shown unrounded and kept rounded; the
// refusal for a weak car; accept, refuse and cancel; the cursor and the name's colour.
#include <gtest/gtest.h>

#include <functional>

#include "platform/keys.h"
#include "shops/sponsors.h"
#include "support/cells.h"
#include "support/fixture.h"

namespace kiihdytys::shops {
namespace {

using career::GameState;
using career::ScreenId;
using platform::kKeyDown;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::cell_color;
using testing::Rig;

// Every level at the top and an empty tank, without tuning parts: a rating of exactly 2.
void fit_rating_2(GameState& g) {
  // The name matters as much as the parts: a record with an empty carName is turned away whatever
  // its levels and looks add up to.
  g.carName = "Lamborghini Diablo";
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.turboLevel = 7;
  g.exhaustLevel = 10;
  g.camLevel = 5;
  g.headLevel = 5;
  g.weightCuts = 5;
  g.coolerLevel = 4;
  g.fuel = 0;
}

// Gives the frequencies in the order they sounded, so one comparison checks both which tones
// played and their sequence. Callers switch the log on before the first step.
std::vector<double> tones(const Rig& rig) {
  std::vector<double> hz;
  for (const auto& t : rig.machine.tone_log()) hz.push_back(t.freqHz);
  return hz;
}

// Each case runs the screen twice: once without a key to read the offer, once with Space to accept
// it. Rating and looks weigh alike, since 2 points of either bring 52 mk.
TEST(Sponsors, TheOfferGrowsWithRatingAndLooksAndIsKeptRounded) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> fit;
    const char* row4;
    // Holds what spills past column 80. The 52 mk text takes 77 cells and leaves this row empty;
    // 80.392 is four characters longer, 81 cells, so its last letter lands here.
    const char* row5;
    // The whole number kept in the record, where the screen shows the fraction: 80.392 is stored
    // as 80.
    std::int16_t pay;  // after accepting
  };
  const Case cases[] = {
      {"a rating of exactly 2 and no body values", fit_rating_2,
       "               Tarjoaa sinulle  52 mk:n sponsorointia / jokainen kiihytyskisa", "", 52},
      {"two points of looks on a car without parts",
       [](GameState& g) {
         // The levels and fuel stay at zero here, so the whole offer comes from the two looks set
         // below.
         g.carName = "Renault Clio";
         g.tintedWindows = 1;
         g.stripes = 1;
       },
       "               Tarjoaa sinulle  52 mk:n sponsorointia / jokainen kiihytyskisa", "", 52},
      {"a new Clio with three points of looks: the text runs on to row 5",
       [](GameState& g) {
         g.carName = "Renault Clio";
         g.engineLevel = g.carbLevel = 1;
         g.gearboxLevel = 1;
         g.fuel = 10;
         g.bodyKit = 2;
         g.frontLips = 1;
       },
       "               Tarjoaa sinulle  80.392 mk:n sponsorointia / jokainen kiihytyskis", "a", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    c.fit(rig.g);
    // The marker doubles as the sponsor number on entry: 3 is Good Year, 14 +Battery+, 19 Castrol.
    // Leaving for the garage sets it to 45.
    rig.g.markerY = 3;
    rig.g.cursorRow = 8;
    EXPECT_TRUE(rig.step(ScreenId::sponsor_screen).stopped) << "the offer waits for a key";
    EXPECT_EQ(rig.row_text(4), c.row4);
    EXPECT_EQ(rig.row_text(5), c.row5);
    EXPECT_EQ(rig.row_text(2).substr(18), "Good Year");
    // The selected row starts three cells further left, with the cursor sign and two spaces before
    // its text. Row 10 is not selected, so its text is read from cell 27 instead of 24.
    EXPECT_EQ(rig.row_text(8).substr(24), "\xAF  Kylla, suostun tarjoukseen");
    EXPECT_EQ(rig.row_text(10).substr(27), "Peru entinen sopimus : 0");

    // The first step ended for want of a key and changed no contract, so the second draws the same
    // offer again and takes this key.
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::sponsor_screen), ScreenId::garage_screen);
    EXPECT_EQ(rig.g.sponsorPay, c.pay);
    EXPECT_EQ(rig.g.sponsorName, "Good Year");
    EXPECT_EQ(rig.g.markerY, 45);
    // The looks are counted into this field only while the screen is open; it must be back at 0 on
    // the way out.
    EXPECT_EQ(rig.g.sponsorBonus, 0);
  }
}

TEST(Sponsors, AWeakCarIsRefusedAndTheMarkerGoesBackToTheTop) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> fit;
  };
  const Case cases[] = {
      {"a rating of 1.98",
       [](GameState& g) {
         fit_rating_2(g);
         // Two weight cuts fewer take 0.02 off the rating of 2, which puts the car just below the
         // limit for an offer.
         g.weightCuts = 3;
       }},
      {"no car", [](GameState& g) { g.fuel = 40; }},
      // A championship takes the car but leaves the tinted windows and the stripes.
      {"no car, though the kept looks and an empty tank add up to 2",
       [](GameState& g) {
         // The same two points earn a named car 52 mk in the offer test, so only the missing car
         // name can cause this refusal.
         g.tintedWindows = 1;
         g.stripes = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.machine.keep_tone_log(true);
    c.fit(rig.g);
    rig.g.markerY = 14;
    rig.g.cursorRow = 8;
    rig.feed({"x"});
    EXPECT_EQ(rig.step(ScreenId::sponsor_screen), ScreenId::garage_screen);
    EXPECT_EQ(rig.row_text(4),
              "         Sinun autosi on niin surkea, ettei kukaan halua sponsoroida sinua..");
    EXPECT_EQ(rig.row_text(2), "") << "no sponsor named";
    EXPECT_EQ(rig.g.markerY, 45);
    EXPECT_EQ(rig.g.sponsorPay, 0);
    EXPECT_EQ(rig.g.promoText, "");
    EXPECT_EQ(tones(rig), (std::vector<double>{200, 500})) << "the key's two tones";
  }
}

// Space on the accept row is refused while sponsorPay is not 0. The old contract stays untouched,
// and the screen returns itself so that the player can move down to the cancel row.
TEST(Sponsors, ARunningContractMustBeCancelledFirst) {
  Rig rig;
  rig.machine.keep_tone_log(true);
  fit_rating_2(rig.g);
  rig.g.sponsorPay = 60;
  rig.g.sponsorName = "Shell";
  rig.g.markerY = 14;
  rig.g.cursorRow = 8;
  rig.feed({kKeySpace, "x"});
  EXPECT_EQ(rig.step(ScreenId::sponsor_screen), ScreenId::sponsor_screen) << "offered again";
  EXPECT_EQ(rig.row_text(18), "                    Ei kay.. Peru ensin vanha sponsorisi");
  EXPECT_EQ(rig.row_text(2).substr(18), "+Battery+");
  EXPECT_EQ(rig.g.sponsorPay, 60);
  EXPECT_EQ(rig.g.sponsorName, "Shell");
  EXPECT_EQ(rig.g.markerY, 14) << "the same sponsor";
  EXPECT_EQ(rig.g.promoText, "+Battery+");
  // 100 sounds for the refused acceptance; 200 and 500 belong to the key that dismisses the
  // message.
  EXPECT_EQ(tones(rig), (std::vector<double>{100, 200, 500}));
}

// The garage draws sponsor numbers 1..19; a replay may leave any number in the marker, and the
// screen then offers the nearest sponsor of the table, drawn and signed as usual.
TEST(Sponsors, ASponsorNumberOffTheTableOffersTheNearestOne) {
  struct Case {
    std::int16_t markerY;
    const char* name;
  };
  // Sponsors 1 and 19 are the ends of the table. The cases take the first number outside each end
  // and the 16-bit limits, where careless arithmetic on the number could wrap round.
  for (const Case& c : {Case{0, "Mobil 1"}, Case{-1, "Mobil 1"}, Case{-32768, "Mobil 1"},
                        Case{20, "Castrol"}, Case{25, "Castrol"}, Case{32767, "Castrol"}}) {
    Rig rig;
    fit_rating_2(rig.g);
    rig.g.markerY = c.markerY;
    rig.g.cursorRow = 8;
    // Down and Up each make the screen return itself and be drawn again before Space accepts on
    // row 8, so the nearest sponsor has to hold over several passes. That is why run_from is used
    // and not a single step.
    rig.feed({kKeyDown, kKeyUp, kKeySpace});
    EXPECT_EQ(rig.run_from(ScreenId::sponsor_screen), ScreenId::garage_screen) << c.markerY;
    EXPECT_EQ(rig.g.sponsorName, c.name) << c.markerY;
    EXPECT_EQ(rig.g.sponsorPay, 52) << c.markerY;
  }
}

TEST(Sponsors, RefusingAndCancellingCloseTheScreen) {
  struct Case {
    const char* what;
    // The cursor row on entry, so Space alone picks the choice: 8 accepts, 9 declines, 10 cancels.
    std::int16_t row;
    std::int16_t payBefore;
    std::int16_t payAfter;
    std::vector<double> tones;
  };
  const Case cases[] = {
      {"not interested", 9, 70, 70, {}},
      {"cancel a contract", 10, 70, 0, {1000, 600, 100}},
      {"cancel with none running", 10, 0, 0, {1000, 600, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.machine.keep_tone_log(true);
    fit_rating_2(rig.g);
    rig.g.carColor = 4;
    rig.g.carX = 300;
    rig.g.carY = 10;
    rig.g.sponsorPay = c.payBefore;
    rig.g.sponsorName = "Shell";
    rig.g.markerY = 1;
    rig.g.cursorRow = c.row;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::sponsor_screen), ScreenId::garage_screen);
    EXPECT_EQ(rig.g.sponsorPay, c.payAfter);
    // Only sponsorPay tells whether a contract runs; the name outlives it and must not be used as
    // the test.
    EXPECT_EQ(rig.g.sponsorName, "Shell") << "kept when the contract ends";
    EXPECT_EQ(rig.g.markerY, 45);
    EXPECT_EQ(rig.g.sponsorBonus, 0);
    EXPECT_EQ(tones(rig), c.tones);
    // Cancelling draws the car over the offer, without the badge.
    EXPECT_EQ(rig.pixel(551, 32), c.row == 10 ? 4 : 0);
    EXPECT_EQ(rig.pixel(565, 44), c.row == 10 ? 4 : 0);
  }
}

TEST(Sponsors, TheCursorMovesOverThreeRowsAndTheNameTakesANewColourEachTime) {
  Rig rig;
  rig.machine.keep_tone_log(true);
  rig.g.carName = "Renault Clio";
  // Two points of looks are just enough for an offer; with fewer the screen would refuse the car
  // and show no cursor.
  rig.g.tintedWindows = rig.g.stripes = 1;
  rig.g.markerY = 19;
  rig.g.cursorRow = 8;
  rig.feed({kKeyUp});
  EXPECT_TRUE(rig.step(ScreenId::sponsor_screen).stopped) << "Up on the first row does nothing";
  EXPECT_EQ(rig.g.cursorRow, 8);
  // The ignored key caused no redraw, so the name's colour was drawn just once.
  EXPECT_EQ(rig.machine.random().draws(), 1u);
  // The generator's first value, .7055475, gives colour 10.
  EXPECT_EQ(rig.row_text(2).substr(18), "Castrol");
  EXPECT_EQ(cell_color(rig, 2, 19), 10);
  EXPECT_EQ(rig.g.sponsorBonus, 2) << "the looks counted while the screen is open";

  struct Down {
    // The row expected after the key, not before it: 8 to 9, 9 to 10, then 10 stays.
    std::int16_t row;
    bool moves;
  };
  for (const Down d : {Down{9, true}, Down{10, true}, Down{10, false}}) {
    rig.feed({kKeyDown});
    const auto next = rig.step(ScreenId::sponsor_screen);
    if (d.moves) {
      EXPECT_EQ(next, ScreenId::sponsor_screen) << d.row;
    } else {
      EXPECT_TRUE(next.stopped) << "Down on the last row does nothing";
    }
    EXPECT_EQ(rig.g.cursorRow, d.row);
  }
  // One draw for the opening step and one for each of the three steps in the loop. The last of
  // them draws the screen on entry, though its key is then ignored.
  EXPECT_EQ(rig.machine.random().draws(), 4u) << "one draw at every redraw";
  // One tone for each of the two moves; the keys ignored at either end are silent.
  EXPECT_EQ(tones(rig), (std::vector<double>{40, 40}));
  EXPECT_EQ(rig.row_text(10).substr(24), "\xAF  Peru entinen sopimus : 0");
}

}  // namespace
}  // namespace kiihdytys::shops

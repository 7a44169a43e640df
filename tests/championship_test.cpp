// The championship: the texts, the 20000 mk for the car that goes with all its parts, and the
// trophy bouncing in the series' colour until a key.
#include "racing/championship.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace kiihdytys::racing {
namespace {

using career::GameState;
using career::ScreenId;
using testing::Rig;

// Drives the championship screen through a fake machine and checks its texts, the money and car
// fields it changes, and the path of its bouncing trophy. A rig gets a fully fitted winner from
// fit_champion, and a key is then arranged, since the trophy runs until one arrives. Four tests
// call show_championship directly with key_at_pass set beforehand, so the number of passes is
// exact; the last one feeds the key and steps the screen as a session would, to see what follows
// it. Results are read from the rig's state, text rows and pixels.
void fit_champion(GameState& g) {
  g.playerName = "Matti";
  g.money = 10000;
  g.stake = 5000;
  g.carName = "Lamborghini Diablo";
  g.carColor = 14;
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.turboLevel = 7;
  g.coolerLevel = 4;
  g.headLevel = g.camLevel = g.weightCuts = 5;
  g.exhaustLevel = 10;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = 1;
  g.tuneFlag6 = 2;
  g.bodyKit = 5;
  g.frontLips = 2;
  g.sunroof = g.doubleLights = g.windowSticker = g.tintedWindows = g.stripes = 1;
  g.airIntakes = 2;
  g.sponsorPay = 80;
  g.sponsorName = "Elf";
  g.fuel = 33;
  g.shortTitles = 1;
}

// Presses a key at the nth look at the keyboard: the nth pass of the trophy.
void key_at_pass(Rig& rig, int pass) {
  int polls = 0;
  // The counter is captured by value and the lambda is mutable, so the count lives on inside the
  // stored callback after key_at_pass has returned.
  rig.backend.onIdle = [&rig, pass, polls](platform::Machine& m) mutable {
    EXPECT_EQ(rig.session.screen, ScreenId::championship_screen);
    if (++polls == pass) m.keys().push("q");
  };
}

TEST(Championship, TextsTheSaleAndTheCarTakenAway) {
  Rig rig;
  fit_champion(rig.g);
  // The calling screen is set first so that the end of the test can tell a return to the caller
  // from a move to the garage.
  rig.session.screen = ScreenId::short_race;
  key_at_pass(rig, 1);
  show_championship(rig.session);
  const std::string t = "             ";
  EXPECT_EQ(rig.row_text(5), "         Villitsit yleison voitollasi. Mahtava kilpailu!!");
  EXPECT_EQ(rig.row_text(6), "");
  EXPECT_EQ(rig.row_text(7), t + "Voittaja Kuljettaja Matti.");
  EXPECT_EQ(rig.row_text(8), t + "Olet taman divisioonan mestari!!!");
  EXPECT_EQ(rig.row_text(9), t + "Onneksi olkoon hienosta suorituksestasi..");
  EXPECT_EQ(rig.row_text(11), t + "Mestarina, jouduit myymaan autosi koneineen");
  EXPECT_EQ(rig.row_text(12), t + "Paivineen, Hintaan 20.000 mk");
  // Pixels count from 0 and cells are 8 by 8: nine spaces put the 'V' in the tenth cell of the
  // fifth row, so its corner is (72, 32) and the probe lies one pixel inside.
  EXPECT_EQ(rig.pixel(9 * 8 + 1, 4 * 8 + 1), 4) << "'V' of row 5 in red";
  EXPECT_EQ(rig.pixel(13 * 8 + 1, 6 * 8 + 1), 2) << "'V' of row 7 in green";
  EXPECT_EQ(rig.pixel(13 * 8 + 1, 10 * 8 + 1), 14) << "'M' of row 11 in yellow";

  const GameState& g = rig.g;
  EXPECT_EQ(g.money, 30000);
  EXPECT_EQ(g.carName, "");
  for (float level : {g.engineLevel, g.carbLevel, g.turboLevel, g.coolerLevel, g.headLevel,
                      g.camLevel, g.exhaustLevel, g.weightCuts}) {
    EXPECT_EQ(level, 0);
  }
  for (int v :
       {int{g.gearboxLevel}, int{g.tuneFlag1}, int{g.tuneFlag2}, int{g.tuneFlag3}, int{g.tuneFlag4},
        int{g.tuneFlag5}, int{g.tuneFlag6}, int{g.bodyKit}, int{g.frontLips}, int{g.sunroof},
        int{g.doubleLights}, int{g.windowSticker}, int{g.airIntakes}, int{g.sponsorPay}}) {
    EXPECT_EQ(v, 0);
  }
  // What stays in the record.
  EXPECT_EQ(g.carColor, 14);
  EXPECT_EQ(g.tintedWindows, 1);
  EXPECT_EQ(g.stripes, 1);
  EXPECT_EQ(g.fuel, 33);
  EXPECT_EQ(g.sponsorName, "Elf");
  EXPECT_EQ(g.shortTitles, 1) << "the race counts the title, not this screen";
  EXPECT_EQ(g.promoText, "q") << "the closing key";
  EXPECT_EQ(rig.session.screen, ScreenId::short_race) << "back to the race that called it";
}

TEST(Championship, TheCarMoneySaturates) {
  Rig rig;
  fit_champion(rig.g);
  rig.g.money = 20000;
  key_at_pass(rig, 1);
  show_championship(rig.session);
  // 20000 + 20000 would be 40000, more than the 16-bit purse holds, so the sum stops at 32767.
  EXPECT_EQ(rig.g.money, 32767);
}

TEST(Championship, TheTrophyTakesTheSeriesColour) {
  struct Case {
    std::int16_t stake;
    int color;
  };
  // The car keeps colour 14 in both cases, so the 15 for a stake of 10000 can only follow the
  // stake.
  for (const Case& c : {Case{5000, 14}, Case{10000, 15}}) {
    Rig rig;
    fit_champion(rig.g);
    rig.g.stake = c.stake;
    key_at_pass(rig, 3);
    show_championship(rig.session);
    // After three passes the cup's anchor is (13, 13): its bowl starts at (21, 20).
    EXPECT_EQ(rig.g.figureX, 13);
    EXPECT_EQ(rig.g.figureY, 13);
    EXPECT_EQ(rig.pixel(21, 20), c.color) << c.stake;
    // After two passes the anchor was (12, 12), which put the start of the bowl at (20, 19); that
    // pixel must be black again.
    EXPECT_EQ(rig.pixel(20, 19), 0) << "the last cup was covered";
  }
}

TEST(Championship, TheTrophyBouncesOffTheBottom) {
  // One pixel a pass from (10, 10): at y 181 it turns, so 175 passes end at (185, 177).
  Rig rig;
  fit_champion(rig.g);
  key_at_pass(rig, 175);
  show_championship(rig.session);
  // x has not turned yet: 10 + 175 = 185. y needs 171 passes to get from 10 to 181, and the
  // remaining 4 bring it back to 177.
  EXPECT_EQ(rig.g.figureX, 185);
  EXPECT_EQ(rig.g.figureY, 177);
  EXPECT_EQ(rig.machine.polls(), 175u) << "one look at the keyboard a pass";
}

TEST(Championship, RunOnItsOwnTheGarageFollows) {
  Rig own;
  fit_champion(own.g);
  own.feed({"q"});
  EXPECT_EQ(own.step(ScreenId::championship_screen), ScreenId::garage_screen);
}

}  // namespace
}  // namespace kiihdytys::racing

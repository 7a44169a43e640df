// Selling the car: the offer, the answer, and what is left after a sale; and a whole purchase
// and sale played from a replay script.
#include "shops/sale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/replay/replay.h"
#include "career/appearance_points.h"
#include "platform/keys.h"
#include "shops/car_models.h"
#include "support/cells.h"
#include "support/fixture.h"
#include "support/replays.h"

namespace kiihdytys::shops {
namespace {

using career::GameState;
using career::ScreenId;
using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::cell_color;
using testing::json_field;
using testing::Rig;

// Sets only what these tests rely on. Gearbox 1 and carburettor 1 give the plain car an offer of
// 330 mk (300 + 30), and colour 5 and fuel 33 differ from the 0 and 10 a sale leaves, so the reset
// shows.
void fiat_127(GameState& g) {
  g.carName = "Fiat 127";
  g.engineLevel = 1;
  g.gearboxLevel = 1;
  g.carbLevel = 1;
  g.carColor = 5;
  g.fuel = 33;
}

// Puts the cursor on row 10, the yes answer, so a lone Space sells. Call it after the car is set
// up and before the step that runs the screen.
void open_sale(Rig& rig, std::int16_t money) {
  rig.g.money = money;
  rig.g.cursorRow = 10;
  rig.g.markerY = 120;
}

TEST(Sale, OfferIsBuiltFromLooksAndPartsInThreeRoundedStages) {
  struct Case {
    const char* name;
    void (*setup)(GameState&);
    const char* shown;  // the offer as row 7 prints it
    int offer;
  };
  // The expected figures fit 300 mk for each appearance point, gearbox level and so on:
  // carburettor 30, turbo 450, head 200, cam 250, and minus 200 for each weight cut. Five cuts on
  // the plain car give 330 - 1000 = -670.
  const Case cases[] = {
      {"gearbox 1 and carburettor 1; the engine adds nothing",
       [](GameState& g) { g.engineLevel = 9; }, " 330 ", 330},
      {"five weight cuts", [](GameState& g) { g.weightCuts = 5; }, "-670 ", -670},
      {"every body value at its top",
       [](GameState& g) {
         // Gearbox and carburettor go to zero so that looks alone make the offer: 14 points at 300
         // mk are 4200.
         g.gearboxLevel = 0;
         g.carbLevel = 0;
         g.bodyKit = 5;
         g.frontLips = 2;
         g.airIntakes = 2;
         g.tintedWindows = g.sunroof = g.doubleLights = g.windowSticker = g.stripes = 1;
       },
       " 4200 ", 4200},
      {"every part that counts, and the ones that do not",
       [](GameState& g) {
         g.bodyKit = 3;
         g.gearboxLevel = 4;
         g.carbLevel = 5;
         g.turboLevel = 2;
         g.headLevel = 3;
         g.camLevel = 2;
         g.weightCuts = 1;
         // The exhaust, cooler and tune flags are set high but must leave the offer unchanged.
         g.exhaustLevel = 10;
         g.coolerLevel = 4;
         g.tuneFlag1 = g.tuneFlag6 = 2;
       },
       // 900 + 150 + 900, then + 1200 + 600 + 500, then - 200
       " 4050 ", 4050},
      {"halves at each stage round to even: 22.5, then 84.5, then 46.5",
       [](GameState& g) {
         // 0.75 * 30 = 22.5 rounds to 22; adding 0.3125 * 200 gives 84.5, rounded to 84; taking
         // off 0.1875 * 200 gives 46.5, rounded to 46. Rounding only once at the end would turn
         // 47.5 into 48, so the case pins the stages as well as the rule.
         g.gearboxLevel = 0;
         g.carbLevel = 0.75f;
         g.headLevel = 0.3125f;
         g.weightCuts = 0.1875f;
       },
       " 46 ", 46},
  };
  for (const Case& c : cases) {
    // A sale empties the car, so each case needs a fresh rig.
    Rig rig;
    fiat_127(rig.g);
    c.setup(rig.g);
    open_sale(rig, 10000);
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::sale_screen), ScreenId::garage_screen) << c.name;
    EXPECT_EQ(rig.row_text(7),
              std::string("         Sinulle tarjotaan autostasi ") + c.shown + "mk Myytko auton")
        << c.name;
    // A negative offer is charged: the five weight cuts leave 10000 - 670 = 9330.
    EXPECT_EQ(rig.g.money, 10000 + c.offer) << c.name << ": paid as shown";
  }
}

TEST(Sale, ShowsTheCarAndTheQuestion) {
  Rig rig;
  fiat_127(rig.g);
  rig.g.bodyKit = 2;
  rig.g.stripes = 1;
  open_sale(rig, 10000);
  rig.step(ScreenId::sale_screen);
  EXPECT_EQ(rig.row_text(5), std::string(18, ' ') + "  - Myy autosi -");
  EXPECT_EQ(rig.row_text(6), "                 Autosi Fiat 127");
  EXPECT_EQ(rig.row_text(7), "         Sinulle tarjotaan autostasi  1230 mk Myytko auton");
  EXPECT_EQ(rig.row_text(10), std::string(17, ' ') + "\xAF Kylla");
  EXPECT_EQ(rig.row_text(11), std::string(19, ' ') + "Ei");
  // Rows and columns count from 1, and these positions are the first printed character of each
  // line, not the blanks before it.
  EXPECT_EQ(cell_color(rig, 5, 21), 5);
  EXPECT_EQ(cell_color(rig, 6, 18), 3);
  EXPECT_EQ(cell_color(rig, 7, 10), 4);
  EXPECT_EQ(cell_color(rig, 10, 20), 4);
  EXPECT_EQ(cell_color(rig, 11, 20), 4);
  EXPECT_EQ(cell_color(rig, 10, 18), 4) << "the cursor";
  EXPECT_EQ(rig.g.sponsorBonus, 3) << "the appearance points are kept for the sponsors";
}

TEST(Sale, UpAndDownPlayTheirToneAndRedrawEvenInPlace) {
  struct Case {
    int row;
    std::string_view key;
    int rowAfter;
  };
  // The cursor stays within rows 10 and 11; a key pressed against either end still sounds and
  // redraws.
  const Case cases[] = {{10, kKeyUp, 10}, {10, kKeyDown, 11}, {11, kKeyDown, 11}, {11, kKeyUp, 10}};
  for (const Case& c : cases) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    fiat_127(rig.g);
    open_sale(rig, 10000);
    rig.g.cursorRow = static_cast<std::int16_t>(c.row);
    // Left comes first to show that it makes no tone, and "x" comes last so that a key is still
    // waiting if the step ends at the move.
    rig.feed({kKeyLeft, c.key, "x"});
    EXPECT_EQ(rig.step(ScreenId::sale_screen), ScreenId::sale_screen);
    EXPECT_EQ(rig.g.cursorRow, c.rowAfter);
    ASSERT_EQ(rig.machine.tone_log().size(), 1u) << "Left is ignored";
    EXPECT_EQ(rig.machine.tone_log()[0].freqHz, 40);
    EXPECT_TRUE(rig.backend.has_pending()) << "the move redraws at once";
  }
}

TEST(Sale, SellingPaysEndsTheSponsorAndEmptiesTheGarage) {
  Rig rig;
  fiat_127(rig.g);
  rig.g.sponsorPay = 40;
  rig.g.sponsorName = "Jokeri";
  rig.g.bodyKit = 5;
  rig.g.turboLevel = 7;
  // Starts away from column 3, so the check below proves that the sale moved the cursor.
  rig.g.cursorColumn = kRightSide;
  open_sale(rig, 32000);
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::sale_screen), ScreenId::garage_screen);
  // 32000 + 4980 would be 36980, beyond what a 16-bit money value holds, so the sum has to be
  // capped rather than wrap to a negative.
  EXPECT_EQ(rig.g.money, 32767) << "an offer of 4980 stops at the top of the purse";
  EXPECT_EQ(rig.g.carName, "");
  EXPECT_EQ(rig.g.carColor, 0) << "not the colour the reset drew";
  // The reset still uses up one random number although its colour is discarded; dropping that draw
  // would shift every later random result.
  EXPECT_EQ(rig.machine.random().draws(), 1u);
  EXPECT_EQ(rig.g.sponsorPay, 0);
  EXPECT_EQ(rig.g.sponsorName, "Jokeri");
  EXPECT_EQ(rig.g.sponsorBonus, 0);
  EXPECT_EQ(rig.g.fuel, 10);
  EXPECT_EQ(rig.g.engineLevel + rig.g.gearboxLevel + rig.g.carbLevel + rig.g.turboLevel, 0);
  EXPECT_EQ(rig.g.bodyKit, 0);
  EXPECT_EQ(rig.g.cursorColumn, 3);
  EXPECT_EQ(rig.g.markerY, 120) << "the garage marker stays on the dealership";
}

TEST(Sale, NoGoesBackToTheDealershipBetweenItsColumns) {
  Rig rig;
  fiat_127(rig.g);
  open_sale(rig, 5000);
  // A move ends the step on the same screen, so Down and Space are fed in two separate steps.
  rig.feed({kKeyDown});
  EXPECT_EQ(rig.step(ScreenId::sale_screen), ScreenId::sale_screen);
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::sale_screen), ScreenId::dealership_screen);
  EXPECT_EQ(rig.g.cursorRow, 2);
  EXPECT_EQ(rig.g.cursorColumn, 3);
  EXPECT_EQ(rig.g.money, 5000);
  EXPECT_EQ(rig.g.carName, "Fiat 127");

  // Column 3 is neither side: Space there buys nothing until Left or Right moves the cursor.
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::dealership_screen), ScreenId::dealership_screen);
  // The cursor sits in column 3, directly before the model name. The hex escape ends at R because
  // R is not a hex digit; a name starting with A to F would need a split string.
  EXPECT_EQ(rig.row_text(2).substr(0, 4), "  \xAFR");
  EXPECT_EQ(rig.g.money, 5000);
  EXPECT_EQ(rig.g.carName, "Fiat 127");
  rig.feed({kKeyLeft});
  rig.step(ScreenId::dealership_screen);
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::dealership_screen), ScreenId::garage_screen);
  // Left from column 3 reaches the left side, where Space buys the Clio for 1500 mk. The Fiat is
  // replaced without its offer being paid.
  EXPECT_EQ(rig.g.carName, "Renault Clio");
  EXPECT_EQ(rig.g.money, 3500);
}

TEST(Sale, AppearancePointsAddUpTheEightBodyValues) {
  GameState g;
  EXPECT_EQ(career::appearancePoints(g), 0);
  g.bodyKit = 5;
  g.frontLips = 2;
  g.tintedWindows = 1;
  g.sunroof = 1;
  g.doubleLights = 1;
  g.windowSticker = 1;
  g.airIntakes = 2;
  g.stripes = 1;
  // Neither of these two fields is a body value, so the total stays 5 + 2 + 1 + 1 + 1 + 1 + 2 + 1
  // = 14.
  g.tuneFlag6 = 2;
  g.sponsorPay = 50;
  EXPECT_EQ(career::appearancePoints(g), 14);
}

TEST(Sale, ReplayBuysAFiatShowsItInTheGarageAndSellsIt) {
  const auto [o, work] = testing::play_replay("buy_and_sell.txt");
  ASSERT_EQ(o.exitStatus, 0) << o.error;

  // The script leaves this state in its work folder midway, after the purchase; the final state
  // comes back in the result instead.
  const std::string bought = testing::read_text(work / "bought.json");
  // The field comes back as raw JSON text, so strings keep their quotes and numbers are compared
  // as text.
  EXPECT_EQ(json_field(bought, "carName"), "\"Fiat 127\"");
  EXPECT_EQ(json_field(bought, "money"), "9000");
  EXPECT_EQ(json_field(bought, "fuel"), "10");

  EXPECT_EQ(json_field(o.stateJson, "screen"), "\"garage_screen\"");
  EXPECT_EQ(json_field(o.stateJson, "money"), "9330") << "sold for 330 mk";
  EXPECT_EQ(json_field(o.stateJson, "carName"), "\"\"");
  EXPECT_EQ(json_field(o.stateJson, "carColor"), "0");
  EXPECT_EQ(json_field(o.stateJson, "fuel"), "10");
  EXPECT_EQ(json_field(o.stateJson, "engineLevel"), "0");
  EXPECT_EQ(json_field(o.stateJson, "markerY"), "120");
}

}  // namespace
}  // namespace kiihdytys::shops

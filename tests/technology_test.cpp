// The technology department: its menu, car lightening, the status lines and the way out, and
// the engine-bay picture it draws over the car's bonnet.
#include "shops/technology.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/engine_bay.h"
#include "graphics/player_car.h"
#include "platform/headless.h"
#include "platform/keys.h"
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
using testing::text_at;

// No key is fed, so one step draws the whole screen and stops at the keyboard; all the checks then
// read that one picture.
TEST(Technology, ShowsItsMenuPowerAndPartsInTheirColours) {
  Rig rig;
  GameState& g = rig.g;
  g.carName = "Renault Clio";
  g.carX = 300;
  g.carY = 10;
  g.engineLevel = 1;
  g.gearboxLevel = 1;
  g.carbLevel = 1;
  g.fuel = 10;
  // Flag 6 holds 2 and the other five hold 1 each, which gives the 7 on row 24.
  g.tuneFlag6 = 2;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = 1;
  g.cursorRow = 12;  // as the garage opens it
  EXPECT_TRUE(rig.step(ScreenId::technology_screen).stopped) << "drawn, and waiting for a key";
  EXPECT_EQ(text_at(rig, 5, 28, "Uutta tekniikkaa"), "Uutta tekniikkaa");
  EXPECT_EQ(cell_color(rig, 5, 28), 13);
  // Cells count columns from 1 and strings from 0, so column 28 is index 27. Comparing the rest of
  // the row also proves that nothing follows the text.
  EXPECT_EQ(rig.row_text(8).substr(27), "Moottorit");
  EXPECT_EQ(cell_color(rig, 16, 28), 9);
  EXPECT_EQ(rig.row_text(17).substr(27), "Poistu tekniikka osastolta");
  EXPECT_EQ(cell_color(rig, 17, 28), 14);
  // The marker stands in column 25, three before the entries, on the row that cursorRow names.
  EXPECT_EQ(rig.row_text(12).substr(24), "\xAF  Turbot/Jaahdyttimet");
  EXPECT_EQ(rig.row_text(20), "") << "no lightening done";
  EXPECT_EQ(rig.row_text(2).substr(59), "Renault Clio");
  EXPECT_EQ(rig.row_text(3).substr(59), "Hevosvoimia: 78") << ".092 and five tuning parts";
  EXPECT_EQ(rig.row_text(23),
            " Moottori 1   Vaihdelaatikko 1   Kaasutin 1   Putki 0   Turbo 0  Cooleri 0");
  EXPECT_EQ(rig.row_text(24), "  Kansi 0   Nokka 0   muita viritysosia 7") << "the weld counts 2";
  EXPECT_EQ(cell_color(rig, 23, 2), 14) << "the exit line's yellow stays current";
  EXPECT_EQ(cell_color(rig, 3, 60), 14);
  // The status lines sit low on the screen; a scroll while writing them would shift the menu and
  // the picture above.
  EXPECT_EQ(rig.machine.screen().scrolls(), 0);
  EXPECT_EQ(rig.pixel(553, 44), 8) << "the engine bay over the bonnet";
}

TEST(Technology, LighteningCostsMoreThan500AndStopsAtFive) {
  struct Case {
    std::int16_t money;
    float cuts;
    std::int16_t moneyAfter;
    float cutsAfter;
    const char* countLine;
  };
  // The price is 500 but the purse must hold more: 500 buys nothing, while 501 leaves 1. With
  // 5000, the cut from 4 to 5 leaves 4500, and at 5 the same key takes no money.
  const Case cases[] = {
      {500, 0, 500, 0, ""},
      {501, 0, 1, 1, "                         Autoa kevennetty 1  kertaa."},
      {5000, 4, 4500, 5, "                         Autoa kevennetty 5  kertaa."},
      {5000, 5, 5000, 5, "                         Autoa kevennetty 5  kertaa."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.carName = "Renault Clio";
    rig.g.money = c.money;
    rig.g.weightCuts = c.cuts;
    rig.g.cursorRow = 15;
    rig.feed({kKeySpace});
    // Space returns this same screen whether the cut was made or refused, so a refusal shows only
    // in the money and the count.
    EXPECT_EQ(rig.step(ScreenId::technology_screen), ScreenId::technology_screen);
    EXPECT_EQ(rig.g.money, c.moneyAfter);
    EXPECT_EQ(rig.g.weightCuts, c.cutsAfter);
    EXPECT_TRUE(rig.machine.tone_log().empty());
    // The key has been used up, so this second step draws the screen from the changed state and
    // waits. The count line is therefore the new one, and stays blank at 0 cuts.
    rig.step(ScreenId::technology_screen);
    EXPECT_EQ(rig.row_text(20), c.countLine);
  }
}

TEST(Technology, TheCursorMovesBetweenRows8And17AndTheLastLeaves) {
  struct Case {
    std::int16_t from;
    std::string_view key;
    std::int16_t to;
    bool tone;
  };
  // Rows 8 and 17 are the ends, with no wrapping round: Up from 9 reaches 8, and Up again stays
  // there. The tone column also says whether the cursor moved.
  const Case cases[] = {
      {8, kKeyUp, 8, false},
      {9, kKeyUp, 8, true},
      {16, kKeyDown, 17, true},
      {17, kKeyDown, 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.cursorRow = c.from;
    rig.feed({c.key});
    const auto next = rig.step(ScreenId::technology_screen);
    // A move returns the screen to be run again, while a key without effect leaves the step
    // waiting for the next one.
    if (c.tone) {
      EXPECT_EQ(next, ScreenId::technology_screen);
    } else {
      EXPECT_TRUE(next.stopped) << "at the end the key does nothing";
    }
    EXPECT_EQ(rig.g.cursorRow, c.to);
    // This has to be an ASSERT, because the first entry is read below and an empty log has none.
    ASSERT_EQ(rig.machine.tone_log().size(), c.tone ? 1u : 0u);
    if (c.tone) {
      EXPECT_EQ(rig.machine.tone_log()[0].freqHz, 40);
    }
  }

  Rig rig;
  rig.g.cursorRow = 17;
  // The marker starts away from 45, so that the check below can only pass if leaving sets it.
  rig.g.markerY = 105;
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::technology_screen), ScreenId::garage_screen);
  EXPECT_EQ(rig.g.markerY, 45) << "back on the garage's first entry";
}

// The bay over a car of colour 4 at the garage's anchor: the bay box spans x 552..578 and
// y 42..46, its lower line y 47.
TEST(EngineBay, EachStepFollowsItsLevel) {
  struct Case {
    const char* what;
    // Changes the one level under test; a null entry keeps the state's defaults, which stand for a
    // car with nothing fitted.
    std::function<void(GameState&)> fit;
    int x, y;
    int color;
  };
  // Levels may be fractions, so the cases sit on both sides of each threshold. Pixel (556, 45)
  // tells three engine shapes apart: fill for the small one, black at 3.5, fill again at 4. The
  // filter is centred on x 565 and probed at its right edge, so radius 2 shows at 567 and radius 5
  // at 570. At 3.5 both radius 3 and radius 4 are drawn, at 568 and 569.
  const Case cases[] = {
      {"bonnet edge in the body colour", nullptr, 560, 41, 4},
      {"the bay's fill", nullptr, 553, 44, 8},
      {"the fill swallows the sponsor badge", [](GameState& g) { g.sponsorPay = 52; }, 565, 44, 8},
      {"no engine still shows the small one", nullptr, 557, 44, 0},
      {"small engine has no side at 556", nullptr, 556, 45, 8},
      {"engine 2 is still small", [](GameState& g) { g.engineLevel = 2; }, 557, 44, 0},
      {"engine 3.5 between 2 and 4", [](GameState& g) { g.engineLevel = 3.5f; }, 556, 45, 0},
      {"engine exactly 4 takes the next shape", [](GameState& g) { g.engineLevel = 4; }, 555, 45,
       0},
      {"engine 4 has no side at 556", [](GameState& g) { g.engineLevel = 4; }, 556, 45, 8},
      {"engine 5.9 has no centre divide", [](GameState& g) { g.engineLevel = 5.9f; }, 565, 47, 8},
      {"engine exactly 6 has the divide", [](GameState& g) { g.engineLevel = 6; }, 565, 47, 0},
      {"engine 6 has a black top line", [](GameState& g) { g.engineLevel = 6; }, 560, 42, 0},
      {"a cylinder mark", nullptr, 558, 47, 0},
      {"no manifold on exhaust 2", [](GameState& g) { g.exhaustLevel = 2; }, 557, 42, 8},
      {"manifold on exhaust 2.5", [](GameState& g) { g.exhaustLevel = 2.5f; }, 557, 42, 7},
      {"no long manifold on exhaust 5", [](GameState& g) { g.exhaustLevel = 5; }, 556, 44, 8},
      {"long manifold on exhaust 6", [](GameState& g) { g.exhaustLevel = 6; }, 556, 44, 7},
      {"no turbo drawn at level 3", [](GameState& g) { g.turboLevel = 3; }, 571, 44, 8},
      {"turbo at level 4", [](GameState& g) { g.turboLevel = 4; }, 571, 44, 7},
      {"its pipe", [](GameState& g) { g.turboLevel = 4; }, 566, 47, 7},
      {"cooler line", [](GameState& g) { g.coolerLevel = 1; }, 561, 48, 7},
      {"cooler fin", [](GameState& g) { g.coolerLevel = 1; }, 560, 48, 15},
      {"no carburettor: filter of radius 2", nullptr, 567, 44, 7},
      {"radius 2 only", nullptr, 568, 44, 8},
      {"carburettor 3: radius 3", [](GameState& g) { g.carbLevel = 3; }, 568, 44, 7},
      {"carburettor 3.5: radius 3", [](GameState& g) { g.carbLevel = 3.5f; }, 568, 44, 7},
      {"carburettor 3.5: and radius 4", [](GameState& g) { g.carbLevel = 3.5f; }, 569, 44, 7},
      {"carburettor 4: radius 4 only", [](GameState& g) { g.carbLevel = 4; }, 568, 44, 8},
      {"carburettor 6: radius 5", [](GameState& g) { g.carbLevel = 6; }, 570, 44, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::HeadlessBackend backend;
    platform::Machine m(backend);
    GameState g;
    g.carName = "Renault Clio";
    g.carColor = 4;
    // The probed coordinates are absolute, so they hold for this car position only.
    g.carX = 300;
    g.carY = 10;
    if (c.fit) c.fit(g);
    // The car goes first because the bay is painted over it; the other way round the bonnet and
    // the sponsor badge would cover the bay.
    graphics::draw_player_car(g, m);
    graphics::draw_engine_bay(g, m);
    EXPECT_EQ(m.screen().pixel(c.x, c.y), c.color) << "(" << c.x << "," << c.y << ")";
    // Checked for every case, even the cooler with its fins in colour 15, since later drawing that
    // sets no colour would inherit whatever is left here.
    EXPECT_EQ(m.screen().color(), 7) << "the filter's grey stays current";
  }
}

}  // namespace
}  // namespace kiihdytys::shops

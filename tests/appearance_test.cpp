// The appearance shop with the garage's round marker, and the paint screen over the garage.
#include "shops/appearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/player_car.h"
#include "platform/keys.h"
#include "support/cells.h"
#include "support/fixture.h"

namespace kiihdytys::shops {
namespace {

using career::GameState;
using career::ScreenId;
using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::cell_color;
using testing::Rig;
using testing::text_at;

// Rounds to whole nanoseconds so that a length given in ticks can be compared exactly with the
// logged one.
platform::Nanos tone_length(double ticks) {
  return std::llround(ticks / platform::kTicksPerSecond * platform::kNanosPerSecond);
}

// Colour 4 is what the body pixel at (551, 32) is expected to show, and the fixed position keeps
// the car in the same place for every test that reads pixels.
void own_car(GameState& g) {
  g.carName = "Renault Clio";
  g.carColor = 4;
  g.carX = 300;
  g.carY = 10;
}

// Each case gets a fresh rig and a single Space with the marker on one item. Most successful
// purchases start with one mark more than the price, so the 1 mark left proves both the amount
// charged and that the money has to exceed the price: 451 buys the 450 mk spoiler, 450 does not.
TEST(AppearanceShop, EveryItemHasItsPriceConditionAndTone) {
  struct Case {
    const char* what;
    std::int16_t markerY;
    std::int16_t money;
    // Puts the car into the state the case needs; null leaves it as own_car made it.
    std::function<void(GameState&)> fit;
    // Reads the one field the item is meant to change, so a single loop can check them all.
    std::function<int(const GameState&)> value;
    int valueAfter;
    std::int16_t moneyAfter;
    double toneHz;  // 0: nothing bought
    double ticks;
  };
  auto kit = [](const GameState& g) { return int{g.bodyKit}; };
  // The returned setter captures k by value, so it stays valid after this call has ended.
  auto kit_of = [](int k) {
    return [k](GameState& g) { g.bodyKit = static_cast<std::int16_t>(k); };
  };
  // Spoilers and skirts share bodyKit: spoilers raise it up to 3, and skirts take it on from 3 to
  // 5. That is why the kit cases for both items read the same field.
  const Case cases[] = {
      {"spoiler with exactly 450", 45, 450, nullptr, kit, 0, 450, 0, 0},
      {"spoiler with 451", 45, 451, nullptr, kit, 1, 1, 100, 1},
      {"no spoiler on a Fiat 127", 45, 5000, [](GameState& g) { g.carName = "Fiat 127"; }, kit, 0,
       5000, 0, 0},
      {"no fourth spoiler", 45, 5000, kit_of(3), kit, 3, 5000, 0, 0},
      {"tinted windows", 60, 81, nullptr, [](const GameState& g) { return int{g.tintedWindows}; },
       1, 1, 300, 1},
      {"tinted only once", 60, 5000, [](GameState& g) { g.tintedWindows = 1; },
       [](const GameState& g) { return int{g.tintedWindows}; }, 1, 5000, 0, 0},
      {"window sticker", 75, 61, nullptr, [](const GameState& g) { return int{g.windowSticker}; },
       1, 1, 700, 1},
      {"double lights", 90, 301, nullptr, [](const GameState& g) { return int{g.doubleLights}; }, 1,
       1, 999, 1},
      {"sunroof", 105, 401, nullptr, [](const GameState& g) { return int{g.sunroof}; }, 1, 1, 200,
       2},
      {"second front lip", 120, 101, [](GameState& g) { g.frontLips = 1; },
       [](const GameState& g) { return int{g.frontLips}; }, 2, 1, 1200, 1},
      {"no third front lip", 120, 5000, [](GameState& g) { g.frontLips = 2; },
       [](const GameState& g) { return int{g.frontLips}; }, 2, 5000, 0, 0},
      {"no air intake below kit 2", 135, 5000, kit_of(1),
       [](const GameState& g) { return int{g.airIntakes}; }, 0, 5000, 0, 0},
      {"air intake on kit 2", 135, 351, kit_of(2),
       [](const GameState& g) { return int{g.airIntakes}; }, 1, 1, 1400, 1},
      {"no third air intake", 135, 5000,
       [](GameState& g) {
         // Kit 3 is past the minimum for intakes, so only the two already fitted can cause the
         // refusal.
         g.bodyKit = 3;
         g.airIntakes = 2;
       },
       [](const GameState& g) { return int{g.airIntakes}; }, 2, 5000, 0, 0},
      {"no skirts below kit 3", 150, 5000, kit_of(2), kit, 2, 5000, 0, 0},
      {"skirts on kit 3", 150, 301, kit_of(3), kit, 4, 1, 1000, 1},
      {"skirts on kit 4", 150, 5000, kit_of(4), kit, 5, 4700, 1000, 1},
      {"no skirts past kit 5", 150, 5000, kit_of(5), kit, 5, 5000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.machine.keep_tone_log(true);
    own_car(rig.g);
    // Runs after own_car so that a case can override its values, as the Fiat 127 one does with the
    // name. The test for null is needed because calling an empty std::function throws.
    if (c.fit) c.fit(rig.g);
    rig.g.money = c.money;
    rig.g.markerY = c.markerY;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::appearance_shop), ScreenId::appearance_shop);
    EXPECT_EQ(c.value(rig.g), c.valueAfter);
    EXPECT_EQ(rig.g.money, c.moneyAfter);
    // The marker stays on the item, so another Space would try to buy the same thing again.
    EXPECT_EQ(rig.g.markerY, c.markerY);
    const auto& log = rig.machine.tone_log();
    // A refusal must be silent. The check is an ASSERT because log[0] is read next.
    ASSERT_EQ(log.size(), c.toneHz > 0 ? 1u : 0u);
    if (c.toneHz > 0) {
      EXPECT_EQ(log[0].freqHz, c.toneHz);
      EXPECT_EQ(log[0].length, tone_length(c.ticks));
    }
  }
}

// Presses Space once more than each stage allows: four tries give three spoilers, then three tries
// give two skirts. Only the five purchases are charged, 1350 + 600 = 1950, which leaves 8050.
TEST(AppearanceShop, SpoilersThenSkirtsTakeTheKitToFive) {
  Rig rig;
  own_car(rig.g);
  rig.g.money = 10000;
  rig.g.markerY = 45;
  for (int i = 0; i < 4; ++i) {
    rig.feed({kKeySpace});
    rig.step(ScreenId::appearance_shop);
  }
  EXPECT_EQ(rig.g.bodyKit, 3) << "the fourth spoiler is refused";
  rig.g.markerY = 150;
  for (int i = 0; i < 3; ++i) {
    rig.feed({kKeySpace});
    rig.step(ScreenId::appearance_shop);
  }
  EXPECT_EQ(rig.g.bodyKit, 5);
  EXPECT_EQ(rig.g.money, 10000 - 3 * 450 - 2 * 300);
}

// The expected tones follow 500 - 2 * the old position: 45 gives 410 and 165 gives 170. Up at 45
// stays put yet still sounds, and at 165 both Up and Down lead to 150.
TEST(AppearanceShop, TheMarkerMovesOver45To165WithTonesFromWhereItWas) {
  struct Case {
    std::int16_t from;
    std::string_view key;
    std::int16_t to;
    double toneHz;
  };
  const Case cases[] = {
      {45, kKeyUp, 45, 410},     {60, kKeyUp, 45, 380},     {45, kKeyDown, 60, 410},
      {150, kKeyDown, 165, 200}, {165, kKeyDown, 150, 170}, {165, kKeyUp, 150, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Rig rig;
    rig.machine.keep_tone_log(true);
    own_car(rig.g);
    rig.g.markerY = c.from;
    rig.feed({c.key});
    EXPECT_EQ(rig.step(ScreenId::appearance_shop), ScreenId::appearance_shop);
    EXPECT_EQ(rig.g.markerY, c.to);
    ASSERT_EQ(rig.machine.tone_log().size(), 1u);
    EXPECT_EQ(rig.machine.tone_log()[0].freqHz, c.toneHz);
    // No key is fed here: this pass only draws, so that the pixels show the marker after the move.
    rig.step(ScreenId::appearance_shop);
    EXPECT_EQ(rig.pixel(180, c.to), 2) << "the marker drawn at its new place";
    // The old place has to be erased to 0, except where the marker did not move and must still be
    // there.
    EXPECT_EQ(rig.pixel(180, c.from), c.from == c.to ? 2 : 0);
  }
}

// There is plenty of money in the purse, so an unchanged sum shows that leaving is free.
TEST(AppearanceShop, PoisLeavesTheMarkerAt165ForTheGarage) {
  Rig rig;
  rig.machine.keep_tone_log(true);
  own_car(rig.g);
  rig.g.money = 10000;
  rig.g.markerY = 165;
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::appearance_shop), ScreenId::garage_screen);
  EXPECT_EQ(rig.g.markerY, 165);
  EXPECT_EQ(rig.g.money, 10000);
  ASSERT_EQ(rig.machine.tone_log().size(), 2u);
  EXPECT_EQ(rig.machine.tone_log()[0].freqHz, 80);
  EXPECT_EQ(rig.machine.tone_log()[1].freqHz, 50);
  rig.step(ScreenId::garage_screen);
  EXPECT_EQ(rig.pixel(180, 165), 2) << "below the garage's own menu";
}

// row_text is indexed from 0 and cell_color from 1, so substr(29) and cell 30 name the same
// column, as do 27 and 28.
TEST(AppearanceShop, ShowsTheCarTheLinesAndTheMoney) {
  Rig rig;
  own_car(rig.g);
  rig.g.money = 1234;
  rig.g.markerY = 45;
  rig.step(ScreenId::appearance_shop);
  EXPECT_EQ(rig.row_text(1), " Raha: 1234 mk");
  EXPECT_EQ(rig.row_text(3).substr(29), "Osta tavaraa");
  EXPECT_EQ(cell_color(rig, 3, 30), 14);
  EXPECT_EQ(text_at(rig, 6, 28, "Spoilerit 450 mk/kpl       (3 eri)"),
            "Spoilerit 450 mk/kpl       (3 eri)");
  EXPECT_EQ(rig.row_text(22).substr(27), "Pois");
  EXPECT_EQ(cell_color(rig, 22, 28), 2);
  EXPECT_EQ(rig.pixel(551, 32), 4) << "the car's body";
}

// The paint screen draws over the garage as it stands.
struct Paint : ::testing::Test {
  Rig rig;
  // Enters through the garage because the paint screen needs the garage's picture beneath it. The
  // garage takes the 800 mk, 1000 down to 200, before the first colour is tried.
  void SetUp() override {
    own_car(rig.g);
    rig.g.money = 1000;
    rig.g.markerY = 90;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::garage_screen), ScreenId::paint_screen);
    EXPECT_EQ(rig.g.money, 200);
    // Switched on only after the garage pass, so the empty logs expected later speak for the paint
    // screen alone.
    rig.machine.keep_tone_log(true);
  }
  // One pass of the paint screen with these keys.
  Rig::StepEnd press(std::initializer_list<std::string_view> keys) {
    // With an empty list the pass draws and then stops while waiting for a key, which callers use
    // to get a picture without changing anything.
    rig.feed(keys);
    return rig.step(ScreenId::paint_screen);
  }
  int body() const { return rig.pixel(551, 32); }
};

// cursorColumn holds the colour being tried, while carColor holds what is drawn. For dark grey the
// two differ during the trial, 8 against 10, and Space has to store the 8.
TEST_F(Paint, ColoursAreTriedOnTheGarageCarAndSpaceKeepsOne) {
  EXPECT_TRUE(press({}).stopped) << "drawn, and waiting for a key";
  EXPECT_EQ(body(), 0) << "the first colour tried is 0";
  EXPECT_EQ(text_at(rig, 6, 28, "Paranna ulkonakoa"), "Paranna ulkonakoa")
      << "the garage stays under the car";
  EXPECT_TRUE(press({kKeyDown}).stopped) << "Down from 0 keeps polling";
  EXPECT_EQ(rig.g.cursorColumn, 0);
  // Set directly so that a single Up reaches 8, the colour that is tried in another shade.
  rig.g.cursorColumn = 7;
  EXPECT_EQ(press({kKeyUp}), ScreenId::paint_screen);
  EXPECT_EQ(rig.g.cursorColumn, 8);
  press({});
  EXPECT_EQ(body(), 10) << "dark grey is tried in light green";
  EXPECT_EQ(rig.g.carColor, 10);
  EXPECT_EQ(press({kKeySpace}), ScreenId::garage_screen);
  EXPECT_EQ(rig.g.carColor, 8) << "and kept as dark grey";
  // Still the sum left by the garage: trying and keeping a colour cost nothing more.
  EXPECT_EQ(rig.g.money, 200);
  EXPECT_TRUE(rig.machine.tone_log().empty());
}

// Colours end at 15 without wrapping, and a key that cannot move leaves the pass polling instead
// of ending it. Right and Left change the stripe count with neither a charge nor a tone.
TEST_F(Paint, UpStopsAt15AndStripesComeAndGoFree) {
  rig.g.cursorColumn = 15;
  press({});
  EXPECT_TRUE(press({kKeyUp}).stopped) << "Up at 15 keeps polling";
  EXPECT_EQ(rig.g.cursorColumn, 15);
  EXPECT_EQ(press({kKeyRight}), ScreenId::paint_screen);
  EXPECT_EQ(rig.g.stripes, 1);
  press({});
  EXPECT_EQ(rig.pixel(559, 32), 15) << "a stripe";
  EXPECT_EQ(press({kKeyLeft}), ScreenId::paint_screen);
  EXPECT_EQ(rig.g.stripes, 0);
  EXPECT_EQ(rig.g.money, 200);
  EXPECT_TRUE(rig.machine.tone_log().empty());
}

// The order of the two passes matters: the first leaves colour 9 at the point where the body fill
// starts, and the second must still turn the whole body to 9 from there. Starting straight at 9
// would not set up that case.
TEST_F(Paint, LightBlueIsDrawnTwiceSoItsBodyFillsOverLightBlueGlass) {
  rig.g.cursorColumn = 8;
  press({});  // a light-green car with light-blue glass
  EXPECT_EQ(rig.pixel(560, 40), 9) << "the body fill starts on the glass";
  rig.g.cursorColumn = 9;
  press({});
  EXPECT_EQ(body(), 9);
}

}  // namespace
}  // namespace kiihdytys::shops

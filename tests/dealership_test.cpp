// The car dealership: its price list, the cursor, and buying every car of the table.
#include "shops/dealership.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "career/state_fields.h"
#include "platform/keys.h"
#include "shops/car_models.h"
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

// An entry of the price list: a name in 24 columns, "- ", a price ("4500", "16.000") and " mk".
bool price_entry(std::string_view text) {
  // all_of is true for an empty string, so the callers must check for emptiness or length
  // themselves.
  const auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // The length is tested first because substr throws when its start lies past the end of the text.
  if (text.size() < 24 || text.substr(24, 2) != "- " || !text.ends_with(" mk")) return false;
  // What remains between the 26 leading characters and the 3 of " mk". An entry priced "16.000" is
  // 35 characters long, and 35 - 26 - 3 leaves the 6 of the price.
  const std::string_view price = text.substr(26, text.size() - 26 - 3);
  const std::size_t dot = price.find('.');
  // Without a dot, find gives npos and substr takes the whole price, so "4500" is checked as one
  // run of digits.
  const std::string_view thousands = price.substr(0, dot);
  const bool whole = !thousands.empty() && thousands[0] != '0' && digits(thousands);
  if (dot == std::string_view::npos) return whole;
  const std::string_view rest = price.substr(dot + 1);
  // A dot must be followed by exactly three digits: "16.000" passes, "16.00" and "16." do not.
  return whole && rest.size() == 3 && digits(rest);
}

void open_dealership(Rig& rig, std::int16_t money, int row = 8, int column = kLeftSide) {
  rig.g.money = money;
  rig.g.cursorRow = static_cast<std::int16_t>(row);
  rig.g.cursorColumn = static_cast<std::int16_t>(column);
  // A value other than the 45 that leaving for the garage sets, so a test can see whether the
  // marker was touched.
  rig.g.markerY = 120;
}

TEST(Dealership, ShowsThePriceListTheExitsTheMoneyAndTheCursor) {
  Rig rig;
  open_dealership(rig, -500, 8, kLeftSide);
  rig.step(ScreenId::dealership_screen);
  EXPECT_EQ(rig.row_text(1), std::string(23, ' ') + "---- Osta uusi auto ----");
  EXPECT_EQ(cell_color(rig, 1, 24), 2);
  // Wherever the cursor can buy a car the list shows an entry, a name in 24 columns and its
  // price, in brown; elsewhere nothing but the sale line.
  int entries = 0;
  for (int row = 2; row <= 22; ++row) {
    // The row text comes without its trailing blanks, yet three characters can be taken here
    // because each of these rows has a car on the left side.
    EXPECT_EQ(rig.row_text(row).substr(0, 3), row == 8 ? " \xAF " : "   ") << row;
    for (const int side : {kLeftSide, kRightSide}) {
      // The padding restores the trimmed blanks, so the 40-character cut below stays inside the
      // string even on a short row.
      std::string text = rig.row_text(row) + std::string(80, ' ');
      text = text.substr(static_cast<size_t>(side + 1), 40);
      // On an all-blank cut find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
      // erased and the text compares equal to "".
      text.erase(text.find_last_not_of(' ') + 1);
      const std::string where = std::to_string(row) + "," + std::to_string(side);
      if (car_model_at(row, side)) {
        ++entries;
        EXPECT_TRUE(price_entry(text)) << where << ": '" << text << "'";
        EXPECT_EQ(cell_color(rig, row, side + 2), 6) << where;
      } else if (row == 21 && side == kRightSide) {
        EXPECT_EQ(text, "Myy oma autosi") << where;
        EXPECT_EQ(cell_color(rig, row, side + 2), 6) << where;
      } else {
        EXPECT_EQ(text, "") << where;
      }
    }
  }
  // The loop counts cursor places that hold a car. Equality with the table size shows that no car
  // sits at a place outside the rows and sides walked here.
  EXPECT_EQ(entries, static_cast<int>(carModels.size()));
  EXPECT_EQ(rig.row_text(23), "   Poistu autokaupasta                       Poistu autokaupasta");
  EXPECT_EQ(cell_color(rig, 23, 4), 14);
  EXPECT_EQ(rig.row_text(24), std::string(19, ' ') + " Rahatilanteesi:-500 mk");
  EXPECT_EQ(cell_color(rig, 24, 21), 13);
  EXPECT_EQ(cell_color(rig, 8, 2), 13) << "the cursor";
  // Writing the lowest rows must not scroll the screen, or the whole list would move up under the
  // cursor.
  EXPECT_EQ(rig.machine.screen().scrolls(), 0);
}

TEST(Dealership, CursorMovesWithItsTonesAndStopsAtRowsTwoAndTwentyThree) {
  struct Case {
    int row, column;
    std::string_view key;
    int rowAfter, columnAfter;
    std::vector<double> tones;  // none: the key did nothing and the screen went on polling
  };
  // Up stops at row 2 and down at row 23, both silently. The sideways keys set the column
  // outright: they sound their four tones even when the cursor is already on that side, and from
  // the odd column 3 the left key lands on the left side.
  const Case cases[] = {
      {8, kLeftSide, kKeyUp, 7, kLeftSide, {40}},
      {2, kLeftSide, kKeyUp, 2, kLeftSide, {}},
      {8, kRightSide, kKeyDown, 9, kRightSide, {40}},
      {23, kLeftSide, kKeyDown, 23, kLeftSide, {}},
      {22, kLeftSide, kKeyDown, 23, kLeftSide, {40}},
      {8, kLeftSide, kKeyRight, 8, kRightSide, {50, 100, 150, 200}},
      {8, kRightSide, kKeyRight, 8, kRightSide, {50, 100, 150, 200}},
      {2, 3, kKeyLeft, 2, kLeftSide, {50, 100, 150, 200}},
      {8, kLeftSide, "a", 8, kLeftSide, {}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    open_dealership(rig, 10000, c.row, c.column);
    // The second key tells the two outcomes apart. After a move the screen returns and "x" is left
    // waiting; after an ignored key the same step reads "x" as well and stops when the input runs
    // out.
    rig.feed({c.key, "x"});
    const auto next = rig.step(ScreenId::dealership_screen);
    if (c.tones.empty()) {
      EXPECT_TRUE(next.stopped) << c.row;
    } else {
      EXPECT_EQ(next, ScreenId::dealership_screen) << c.row;
    }
    EXPECT_EQ(rig.g.cursorRow, c.rowAfter) << c.row;
    EXPECT_EQ(rig.g.cursorColumn, c.columnAfter) << c.row;
    std::vector<double> hz;
    for (const auto& t : rig.machine.tone_log()) hz.push_back(t.freqHz);
    EXPECT_EQ(hz, c.tones) << c.row;
    // A move redraws: the screen returns with the next key still waiting.
    EXPECT_EQ(rig.backend.has_pending(), !c.tones.empty()) << c.row;
    for (const auto& t : rig.machine.tone_log()) {
      // Lengths are given in timer ticks and compared in nanoseconds: 0.1 tick for the single tone
      // of a vertical move, 0.2 for each of the four of a sideways one.
      EXPECT_EQ(t.length,
                std::llround((c.tones.size() == 1 ? 0.1 : 0.2) / platform::kTicksPerSecond * 1e9));
    }
  }
}

TEST(Dealership, SpaceLeavesOpensTheSaleOrRedraws) {
  struct Case {
    int row, column;
    bool ownsCar;
    ScreenId next;
    std::int16_t markerY, cursorRow;
  };
  // Row 23 leaves from whatever column and sets the marker to 45. Row 21 on the right opens the
  // sale only with a car owned, and puts the cursor on row 10 for it. The other places hold
  // nothing to buy, so the dealership comes back with the cursor where it was.
  const Case cases[] = {
      {23, kLeftSide, false, ScreenId::garage_screen, 45, 23},
      {23, kRightSide, true, ScreenId::garage_screen, 45, 23},
      {23, 3, false, ScreenId::garage_screen, 45, 23},
      {21, kRightSide, true, ScreenId::sale_screen, 120, 10},
      {21, kRightSide, false, ScreenId::dealership_screen, 120, 21},
      {17, kRightSide, true, ScreenId::dealership_screen, 120, 17},
      {22, kRightSide, true, ScreenId::dealership_screen, 120, 22},
      {2, 3, true, ScreenId::dealership_screen, 120, 2},
      {21, 3, true, ScreenId::dealership_screen, 120, 21},
  };
  for (const Case& c : cases) {
    Rig rig;
    // A full purse rules out lack of money as the reason that nothing is bought, and makes a
    // wrongful charge visible.
    open_dealership(rig, 32767, c.row, c.column);
    if (c.ownsCar) rig.g.carName = "Fiat 127";
    rig.feed({kKeySpace, "x"});
    EXPECT_EQ(rig.step(ScreenId::dealership_screen), c.next) << c.row << "," << c.column;
    EXPECT_TRUE(rig.backend.has_pending()) << "Space redraws or leaves at once";
    EXPECT_EQ(rig.g.markerY, c.markerY) << c.row << "," << c.column;
    EXPECT_EQ(rig.g.cursorRow, c.cursorRow) << c.row << "," << c.column;
    EXPECT_EQ(rig.g.money, 32767);
    EXPECT_EQ(rig.g.carName, c.ownsCar ? "Fiat 127" : "");
  }
}

// The fields a purchase sets, as "name value" for every one that is not 0 after it.
std::string fitted(const GameState& g) {
  std::string s;
  for (const career::StateField& f : career::state_fields()) {
    // The skipped fields are not parts of the car's fitting. The purchase test checks money, fuel,
    // colour, marker, titles and texts on their own, while a leftover part stays visible: a
    // doubleLights 1 surviving from the old car would appear as an extra entry.
    if (f.name == "money" || f.name == "fuel" || f.name == "carColor" || f.name == "rating" ||
        f.name.starts_with("cursor") || f.name == "markerY" || f.name == "longTitles" ||
        f.name == "shortTitles" || std::holds_alternative<platform::Text GameState::*>(f.member)) {
      continue;
    }
    float v = 0;
    // get_if returns a pointer to the stored member pointer, so one star reaches the member
    // pointer and the other applies it to g. Only one of the two lookups can match a field.
    if (auto* i = std::get_if<std::int16_t GameState::*>(&f.member)) v = g.**i;
    if (auto* r = std::get_if<float GameState::*>(&f.member)) v = g.**r;
    if (v != 0) {
      // Entries follow the order of state_fields, so the expected strings in the purchase test
      // must list their parts in that order too.
      s +=
          (s.empty() ? "" : ", ") + std::string(f.name) + " " + std::to_string(static_cast<int>(v));
    }
  }
  return s;
}

// An owned car with everything fitted, a sponsor and a nearly full tank: a purchase replaces
// all of it.
void well_used(GameState& g) {
  g.carName = "Toyota Celica";
  g.engineLevel = g.carbLevel = g.exhaustLevel = g.turboLevel = 3;
  g.coolerLevel = g.headLevel = g.camLevel = g.weightCuts = 2;
  g.gearboxLevel = 5;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = 1;
  g.tuneFlag6 = 2;
  g.bodyKit = 5;
  g.frontLips = g.airIntakes = 2;
  g.tintedWindows = g.sunroof = g.doubleLights = g.windowSticker = g.stripes = 1;
  g.sponsorPay = 60;
  g.sponsorName = "Jokeri";
  g.longTitles = 1;
  g.playerName = "Matti";
  // Far from the 10 that a purchase leaves in the tank, so a fuel value that was not replaced
  // would show.
  g.fuel = 37.5f;
  g.carColor = 3;
}

TEST(Dealership, EveryCarOfTheTableBuysAtItsAmountWithItsStartingValues) {
  struct Case {
    int row, column;
    const char* name;
    int amount;
    const char* fitted;  // the fields set over the reset
    int color;           // -1: the random colour of the reset
  };
  constexpr int L = kLeftSide, R = kRightSide;
  // A null fitting marks a car priced above 32767, which the 16-bit purse cannot pay for; the loop
  // stops after the refusal for these. Colour 0 marks the two cars with a fixed colour of their
  // own.
  const Case cases[] = {
      {2, L, "Renault Clio", 1500, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {3, L, "Opel vectra", 16000,
       "engineLevel 4, gearboxLevel 4, carbLevel 4, bodyKit 3, frontLips 2", -1},
      {4, L, "Ford Sierra", 9500,
       "engineLevel 3, gearboxLevel 4, carbLevel 3, bodyKit 3, frontLips 1", -1},
      {5, L, "Mazda 323", 5000, "engineLevel 2, gearboxLevel 3, carbLevel 3", -1},
      {6, L, "BMW E30", 10000,
       "engineLevel 2, gearboxLevel 4, carbLevel 4, bodyKit 3, frontLips 1, doubleLights 1", 0},
      {7, L, "Volvo 240", 6000, "engineLevel 3, gearboxLevel 1, carbLevel 5", -1},
      {8, L, "Fiat 127", 1000, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {9, L, "Ford Mustang", 12000,
       "engineLevel 5, gearboxLevel 2, carbLevel 8, bodyKit 5, frontLips 1, airIntakes 1", -1},
      {10, L, "Mercedes 240", 12000, "engineLevel 3, gearboxLevel 2, carbLevel 2, frontLips 1", -1},
      {11, L, "Datsun Bluebird", 9000, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {12, L, "Toyota Celica", 15000, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {13, L, "Honda Prelude", 20000,
       "engineLevel 4, gearboxLevel 2, carbLevel 3, headLevel 2, bodyKit 4, sunroof 1", -1},
      {14, L, "Nissan Primera", 2000, "engineLevel 3, gearboxLevel 3, carbLevel 2, headLevel 3",
       -1},
      {15, L, "Alfa Romeo 166", 25000,
       "engineLevel 5, gearboxLevel 2, carbLevel 2, exhaustLevel 3, headLevel 2, bodyKit 4, "
       "frontLips 1",
       -1},
      {16, L, "VW Passat", 16000,
       "engineLevel 4, gearboxLevel 3, carbLevel 3, headLevel 2, bodyKit 2", -1},
      {17, L, "Cevrolet Camaro", 28000,
       "engineLevel 6, gearboxLevel 1, carbLevel 6, exhaustLevel 4, headLevel 1, camLevel 1, "
       "tuneFlag1 1, tuneFlag2 1, bodyKit 4",
       -1},
      {18, L, "Peugeot 406", 18000,
       "engineLevel 5, gearboxLevel 3, carbLevel 3, headLevel 3, bodyKit 4, frontLips 2", -1},
      {19, L, "Lotus Omega", 30000,
       "engineLevel 8, gearboxLevel 5, carbLevel 4, exhaustLevel 2, turboLevel 7, "
       "coolerLevel 4, bodyKit 4",
       0},
      {20, L, "Dodge Wiper", 35000, nullptr, -1},
      {21, L, "Audi A6 Quattro", 40000, nullptr, -1},
      {22, L, "Porche 911 Cabriolet", 45000, nullptr, -1},
      {2, R, "Mitsubishi Colt", 1500, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {3, R, "VW Golf", 8500, "engineLevel 1, gearboxLevel 3, carbLevel 2", -1},
      {4, R, "Saab 9000", 13500,
       "engineLevel 4, gearboxLevel 3, carbLevel 3, turboLevel 2, bodyKit 2, frontLips 1", -1},
      {5, R, "Opel Manta", 4000, "engineLevel 4, gearboxLevel 1, carbLevel 3, bodyKit 4", -1},
      {6, R, "Fiat Fire", 5500, "engineLevel 2, gearboxLevel 1, carbLevel 5", -1},
      {7, R, "Seat Ibiza", 9000, "engineLevel 3, gearboxLevel 2, carbLevel 2, bodyKit 2", -1},
      {8, R, "Suzuki Alto", 3000, "engineLevel 1, gearboxLevel 1, carbLevel 1", -1},
      {9, R, "Skoda Combi", 17000,
       "engineLevel 3, gearboxLevel 2, carbLevel 1, bodyKit 2, frontLips 1", -1},
      {10, R, "Ford Mondeo", 19000,
       "engineLevel 3, gearboxLevel 3, carbLevel 1, bodyKit 3, frontLips 2", -1},
      {11, R, "Citroen Xara", 26000,
       "engineLevel 3, gearboxLevel 4, carbLevel 1, bodyKit 2, frontLips 1", -1},
      {12, R, "Lancia Delta", 35000, nullptr, -1},
      {13, R, "Mazda 626", 30000,
       "engineLevel 4, gearboxLevel 4, carbLevel 5, headLevel 2, bodyKit 3", -1},
      {14, R, "Mitsubishi Gto", 40000, nullptr, -1},
      {15, R, "Jaguar XJR", 60000, nullptr, -1},
      {16, R, "Lamborghini Diablo", 70000, nullptr, -1},
  };
  // Together with the lookup of each place below, the equal count keeps a car added to the table
  // from going untested.
  ASSERT_EQ(std::size(cases), carModels.size());

  for (const Case& c : cases) {
    const std::string where = std::to_string(c.row) + (c.column == L ? " left" : " right");
    const CarModel* car = car_model_at(c.row, c.column);
    ASSERT_NE(car, nullptr) << where;
    EXPECT_STREQ(car->name, c.name) << where;
    EXPECT_EQ(car->amount, c.amount) << where;

    // With exactly the amount, or with all the purse can hold for the dearest, nothing happens.
    Rig poor;
    well_used(poor.g);
    // The price must be exceeded, not just met: 1500 mk does not buy the Renault Clio, 1501 does.
    // The cap keeps the cast in range, so 70000 becomes 32767.
    open_dealership(poor, static_cast<std::int16_t>(std::min(c.amount, 32767)), c.row, c.column);
    poor.feed({kKeySpace});
    EXPECT_EQ(poor.step(ScreenId::dealership_screen), ScreenId::dealership_screen) << where;
    EXPECT_EQ(poor.g.money, std::min(c.amount, 32767)) << where;
    EXPECT_EQ(poor.g.carName, "Toyota Celica") << where;
    // The reset draws a colour, so zero draws show that the refusal comes before the reset has
    // touched the old car.
    EXPECT_EQ(poor.machine.random().draws(), 0u) << where;
    if (c.fitted == nullptr) {
      EXPECT_GT(c.amount, 32767) << where << ": only the dearest cars cannot be bought";
      continue;
    }

    // One mk more buys it, whatever car was owned before.
    Rig rig;
    well_used(rig.g);
    // The cast is in range because the dearer cars have already been skipped: the highest amount
    // left is 30000, which gives 30001.
    open_dealership(rig, static_cast<std::int16_t>(c.amount + 1), c.row, c.column);
    // This is a copy, taken before the step. Drawing from it foretells the colour without
    // advancing the machine's own generator, whose draws are counted below.
    platform::Random next = rig.machine.random();
    // Scales a fraction from 0 up to but not including 1 to the colours 1 to 15: 0.0 gives 1, and
    // 0.99 gives 14 + 1 = 15.
    const int randomColor = static_cast<int>(std::floor(next.next() * 15.0f)) + 1;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::dealership_screen), ScreenId::garage_screen) << where;
    EXPECT_EQ(rig.g.money, 1) << where;
    EXPECT_EQ(rig.g.carName, c.name) << where;
    EXPECT_EQ(fitted(rig.g), c.fitted) << where;
    EXPECT_EQ(rig.machine.random().draws(), 1u) << where << ": the reset's colour is drawn";
    // A fixed colour replaces the drawn one after the reset, which is why the BMW E30 and the
    // Lotus Omega end with 0 and still count one draw.
    EXPECT_EQ(rig.g.carColor, c.color < 0 ? randomColor : c.color) << where;
    EXPECT_EQ(rig.g.fuel, 10) << where;
    EXPECT_EQ(rig.g.markerY, 120) << where << ": the garage marker stays";
    EXPECT_EQ(rig.g.sponsorName, "Jokeri") << where;
    EXPECT_EQ(rig.g.longTitles, 1) << where;
    EXPECT_EQ(rig.g.playerName, "Matti") << where;
  }
}

TEST(Dealership, TheResetDrawsAColourOneToFifteen) {
  // The generator's first values: .7055475 gives 11, .533424 gives 9, .5795186 gives 9.
  Rig rig;
  std::vector<int> colors;
  for (int i = 0; i < 3; ++i) {
    // The reset is called directly, without a purchase, on one rig, so the three calls take
    // successive values from the same generator.
    resetCarParts(rig.g, rig.machine);
    colors.push_back(rig.g.carColor);
  }
  // .7055475 * 15 is 10.58, floored to 10, plus 1 is 11. The other two give 8.001 and 8.69, both
  // floored to 8, hence 9 twice; the first of them lies so close to 8 that a slight change in the
  // arithmetic could turn it into 8.
  EXPECT_EQ(colors, (std::vector<int>{11, 9, 9}));
}

}  // namespace
}  // namespace kiihdytys::shops

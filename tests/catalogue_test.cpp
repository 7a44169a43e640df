// The used-parts catalogues and the two tuning pages of the technology department: what each
// line buys, its money test and caps, the shared cursor and the rating that follows.
#include "shops/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "career/state_fields.h"
#include "platform/keys.h"
#include "platform/number_format.h"
#include "shops/catalogues.h"
#include "support/fixture.h"

namespace kiihdytys::shops {
namespace {

using career::GameState;
using career::ScreenId;
using platform::kKeyDown;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::Rig;

// A numeric field of the record by its name, as a real.
float field(const GameState& g, std::string_view name) {
  // The record is reached through a table of names. Each entry holds a pointer to member in a
  // variant, either std::int16_t or float, so both kinds of field come back as a float. Any other
  // alternative makes std::get throw std::bad_variant_access.
  const career::StateField* f = career::find_state_field(name);
  // ASSERT_NE can't be used here because it returns without a value and this function returns a
  // float. The failure is recorded and the null test below stops the dereference.
  EXPECT_NE(f, nullptr) << name;
  if (f == nullptr) return 0;
  if (auto whole = std::get_if<std::int16_t GameState::*>(&f->member)) return g.*(*whole);
  return g.*std::get<float GameState::*>(f->member);
}

// The counterpart of field(). An ASSERT failure in here returns only from this helper, and the
// calling test runs on. A value for a whole-number field loses its fraction in the cast.
void set_field(GameState& g, std::string_view name, float value) {
  const career::StateField* f = career::find_state_field(name);
  ASSERT_NE(f, nullptr) << name;
  if (auto whole = std::get_if<std::int16_t GameState::*>(&f->member)) {
    g.*(*whole) = static_cast<std::int16_t>(value);
  } else {
    g.*std::get<float GameState::*>(f->member) = value;
  }
}

int tones_at(const Rig& rig, double hz) {
  const auto& log = rig.machine.tone_log();
  // The frequencies are compared exactly, so hz must be the very value that was played. The tests
  // ask for 1000, the tone of a purchase, and 40, the tone of a cursor step.
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [hz](const auto& t) { return t.freqHz == hz; }));
}

// Opens the page of the department's line `page`, walks the cursor to `row` and presses Space.
void press_on(Rig& rig, int page, int row) {
  // The department and its pages share cursorRow: the page is chosen by the row it holds on entry,
  // and the page's cursor starts on that same row. The walk therefore counts from `page`, and only
  // one of the two loops runs. For page 16 and row 8 it feeds eight Ups, for page 8 and row 15
  // seven Downs.
  rig.g.cursorRow = static_cast<std::int16_t>(page);
  for (int r = page; r < row; ++r) rig.feed({kKeyDown});
  for (int r = page; r > row; --r) rig.feed({kKeyUp});
  rig.feed({kKeySpace});
  ASSERT_EQ(rig.step(ScreenId::catalogue_screen), ScreenId::technology_screen);
  EXPECT_EQ(rig.g.cursorRow, row) << "the department's cursor stays on the row of the page";
}

// The cases come in pairs around a limit, because the money must be greater than the limit and not
// just equal to it. The limit need not be the price: the 3.0 V6 is refused at 6000, but at 6001 it
// takes 5500 and leaves 501.
TEST(Catalogues, EveryPurchaseFollowsItsMoneyTestItsChargeAndItsRule) {
  struct Case {
    const char* what;
    int page;  // the department's line
    int row;   // the line pressed on the page
    int times;
    std::int16_t money;
    const char* field;  // nullptr: the line changes no level
    // Levels are held as float to match field(). Every std::int16_t value is exact in a float, so
    // comparing with EXPECT_EQ needs no tolerance.
    float before;
    float after;
    std::int16_t moneyAfter;
  };
  // Engines, gearboxes and the like overwrite the level, even with a lower or equal one, and still
  // charge. Balancing, head and flow work add one up to a cap. The tuning flags go from 0 to 1
  // once. tuneFlag6 is shared by two pages: the lock takes it from 0 to 1, and a weld adds one
  // until it reaches 2, after which neither line sells.
  const Case cases[] = {
      {"engine 1.2 with exactly 800", 8, 8, 1, 800, "engineLevel", 0, 0, 800},
      {"engine 1.2 with 801", 8, 8, 1, 801, "engineLevel", 0, 1, 1},
      {"3.0 V6 needs more than 6000", 8, 15, 1, 6000, "engineLevel", 0, 0, 6000},
      {"3.0 V6 with 6001 charges 5500", 8, 15, 1, 6001, "engineLevel", 0, 5, 501},
      {"2.0 6syl of the same level needs 5500", 8, 12, 1, 5501, "engineLevel", 0, 5, 1},
      {"a weaker engine lowers the level", 8, 8, 1, 10000, "engineLevel", 8, 1, 9200},
      {"the fitted engine again pays for nothing", 8, 16, 1, 8001, "engineLevel", 7, 7, 1},
      {"gearbox with exactly 500", 9, 10, 1, 500, "gearboxLevel", 0, 0, 500},
      {"gearbox with 501", 9, 10, 1, 501, "gearboxLevel", 0, 3, 1},
      {"exhaust pair of manifolds", 10, 14, 1, 1501, "exhaustLevel", 10, 7, 1},
      {"sports injection", 11, 16, 1, 2001, "carbLevel", 0, 8, 1},
      {"eco injection shares level 4", 11, 14, 1, 301, "carbLevel", 6, 4, 1},
      {"twin turbo", 12, 12, 1, 9001, "turboLevel", 0, 6, 1},
      {"big cooler", 12, 14, 1, 2001, "coolerLevel", 4, 2, 1},
      {"head with exactly 500", 16, 8, 1, 500, "headLevel", 0, 0, 500},
      {"sports camshaft is level 5", 16, 15, 1, 4001, "camLevel", 0, 5, 1},
      {"rally rods set the second flag", 14, 8, 1, 1301, "tuneFlag2", 0, 1, 1},
      {"con-rod with exactly 1500", 14, 9, 1, 1500, "tuneFlag1", 0, 0, 1500},
      {"a flag is bought once", 14, 12, 2, 10000, "tuneFlag5", 0, 1, 9500},
      {"an owned flag is not sold again", 14, 11, 1, 10000, "tuneFlag4", 1, 1, 10000},
      {"no lock after a weld", 14, 13, 1, 10000, "tuneFlag6", 2, 2, 10000},
      {"lock from 0", 14, 13, 1, 801, "tuneFlag6", 0, 1, 1},
      {"balancing 8 to 9", 13, 8, 1, 8001, "engineLevel", 8, 9, 1},
      {"no balancing at 9", 13, 8, 1, 20000, "engineLevel", 9, 9, 20000},
      {"four balancings take 5 to 9, the fifth is refused", 13, 8, 5, 32767, "engineLevel", 5, 9,
       767},
      {"balancing works on no engine", 13, 8, 1, 8001, "engineLevel", 0, 1, 1},
      {"head stops at 5", 13, 9, 3, 10000, "headLevel", 3, 5, 6000},
      {"flow 5 to 6, then no more", 13, 10, 2, 10000, "exhaustLevel", 5, 6, 7000},
      {"no flow work on exhaust 7", 13, 10, 1, 10000, "exhaustLevel", 7, 7, 10000},
      {"two welds without the lock, a third refused", 13, 11, 3, 10000, "tuneFlag6", 0, 2, 8000},
      {"weld with exactly 1000", 13, 11, 1, 1000, "tuneFlag6", 1, 1, 1000},
      {"Motor Up any number of times", 13, 12, 5, 1000, nullptr, 0, 0, 25},
      {"Motor Up with exactly 195", 13, 12, 1, 195, nullptr, 0, 0, 195},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.money = c.money;
    if (c.field) set_field(rig.g, c.field, c.before);
    // press_on sets the cursor back to the page's row each time, so repeated presses all land on
    // the same line.
    for (int i = 0; i < c.times; ++i) press_on(rig, c.page, c.row);
    // The money left also tells how many of the repeated presses were paid. Four balancings at
    // 8000 take 32767 to 767, and five cans at 195 take 1000 to 25.
    EXPECT_EQ(rig.g.money, c.moneyAfter);
    if (c.field) {
      EXPECT_EQ(field(rig.g, c.field), c.after);
    }
    // One short 1000 Hz tone for each purchase made, none for a refusal.
    const bool paid = c.moneyAfter != c.money;
    // Every purchase in the table costs something, so unchanged money means that all presses of
    // the case were refused.
    EXPECT_EQ(tones_at(rig, 1000) > 0, paid);
  }
}

TEST(Catalogues, TheExitLineBuysNothing) {
  for (const Page& page : pages()) {
    SCOPED_TRACE(page.title);
    Rig rig;
    rig.machine.keep_tone_log(true);
    // This is well above the dearest price in the table above, 9000, so unchanged money can't be
    // explained by a failed money test.
    rig.g.money = 30000;
    press_on(rig, page.departmentRow, page.exit_row());
    EXPECT_EQ(rig.g.money, 30000);
    EXPECT_EQ(tones_at(rig, 1000), 0);
  }
}

// A cursor set above a page's first line (only a replay does that) names no item: Space buys
// nothing and goes back to the department, as the exit line does.
TEST(Catalogues, ACursorAboveTheFirstLineBuysNothing) {
  // Row 7 is just above the first line, row 8. The last value is the lowest std::int16_t: taking 8
  // from it in 16 bits would wrap to 32760, so a row must not be turned into an item index that
  // way.
  for (const int row : {7, 2, 0, -32768}) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.money = 30000;
    rig.g.cursorRow = 8;  // the engines
    // The row on entry chooses the page, so the bad row can't be set beforehand. The hook puts it
    // in once the engines page is already open and waiting.
    rig.backend.onIdle = [&, row](platform::Machine& m) {
      rig.g.cursorRow = static_cast<std::int16_t>(row);
      // The hook runs once. Clearing it can destroy the lambda together with its captures, so
      // `row` is used before this line and only the parameter `m` after it.
      rig.backend.onIdle = nullptr;
      m.keys().push(kKeySpace);
    };
    EXPECT_EQ(rig.run_from(ScreenId::catalogue_screen), ScreenId::technology_screen) << row;
    EXPECT_EQ(rig.g.money, 30000) << row;
    EXPECT_EQ(rig.g.engineLevel, 0) << row;
    EXPECT_EQ(tones_at(rig, 1000), 0) << row;
  }
}

TEST(Catalogues, TheCursorStopsOnRow8AndOnTheExitRow) {
  Rig rig;
  rig.machine.keep_tone_log(true);
  rig.g.cursorRow = 8;  // engines, exit on row 17
  rig.feed({kKeyUp});
  // The Up on row 8 does nothing. Of the twelve Downs nine move the cursor from 8 to 17 and the
  // last three are refused, which gives the nine tones expected below.
  for (int i = 0; i < 12; ++i) rig.feed({kKeyDown});
  // No Space was fed, so the step ends for want of keys with the page still open.
  EXPECT_TRUE(rig.step(ScreenId::catalogue_screen).stopped) << "the page moves its cursor in place";
  EXPECT_EQ(rig.g.cursorRow, 17);
  EXPECT_EQ(tones_at(rig, 40), 9) << "a tone for each row moved, none at either end";
  // The mark stands in column 24, counted from 0, and two spaces bring the line's text to column
  // 27, where the other tests read it.
  EXPECT_EQ(rig.row_text(17).substr(24), "\xAF  Poistu Moottori osastolta");
}

TEST(Catalogues, PagesShowTitleLinesAndMoneyWithoutScrolling) {
  for (const Page& page : pages()) {
    SCOPED_TRACE(page.title);
    Rig rig;
    rig.g.money = 1234;
    rig.g.cursorRow = static_cast<std::int16_t>(page.departmentRow);
    // With no keys fed the page only draws itself and waits, so the rows below show its first
    // picture.
    rig.step(ScreenId::catalogue_screen);
    EXPECT_EQ(rig.row_text(5).substr(21), page.title) << "the title keeps row 5";
    EXPECT_EQ(rig.row_text(25), std::string(29, ' ') + "Raha: 1234 mk");
    EXPECT_EQ(rig.row_text(8).substr(27), page.items.front().text);
    EXPECT_EQ(rig.row_text(page.exit_row()).substr(27), page.exitText);
    EXPECT_EQ(rig.row_text(page.exit_row() + 1), "");
    // The mark is on the row the department handed over, not on the page's first line.
    EXPECT_EQ(rig.row_text(page.departmentRow)[24], '\xAF');
    EXPECT_EQ(rig.machine.screen().scrolls(), 0);
  }
}

// Item lines start on row 8, so the department's row decides the line a page opens on: row 9 gives
// the second line and row 12 the fifth. Where the page's exit row equals the department's row, it
// opens on the exit.
TEST(Catalogues, TheCursorIsHandedBetweenTheDepartmentAndItsPages) {
  struct Case {
    const char* what;
    int departmentRow;
    const char* title;
    const char* lineUnderCursor;
  };
  const Case cases[] = {
      {"gearboxes open on their second line", 9, "Kaytetyt vaihdelaatikot ilmoituspalsta",
       "4v automaatti         -   300 mk"},
      {"turbos open on their fifth line", 12, "Kaytetyt Turbot ja coolerit ilmoituspalsta",
       "LotusOmegan 2xTwinturbo  -   9000 mk"},
      {"power work opens on its exit line", 13, "Tehon maksimointi",
       "Poistu muiden viritysten sivulta"},
      {"other tuning opens on its exit line", 14, "Kaytetyt viritysosat",
       "Poistu muiden viritysten sivulta"},
      {"heads and camshafts open on their exit line", 16, "Kaytetyt kannet ja Nokat",
       "Poistu Kansien ja nokkien sivulta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.g.carName = "Renault Clio";
    rig.g.cursorRow = static_cast<std::int16_t>(c.departmentRow);
    rig.feed({kKeySpace});
    ASSERT_EQ(rig.step(ScreenId::technology_screen), ScreenId::catalogue_screen);
    rig.feed({kKeySpace});
    ASSERT_EQ(rig.step(ScreenId::catalogue_screen), ScreenId::technology_screen);
    // The page has ended, but the department has not been stepped again, so the screen still holds
    // the page's text.
    EXPECT_EQ(rig.row_text(5).substr(21), c.title);
    EXPECT_EQ(rig.row_text(c.departmentRow).substr(24), std::string("\xAF  ") + c.lineUnderCursor);
    EXPECT_EQ(rig.g.cursorRow, c.departmentRow);
  }

  // Bought on row 14 of the engines, the department's cursor stands on its row 14, whose Space
  // opens the other tuning parts.
  Rig rig;
  rig.g.carName = "Renault Clio";
  rig.g.money = 20000;
  press_on(rig, 8, 14);
  EXPECT_EQ(rig.g.engineLevel, 8);
  rig.step(ScreenId::technology_screen);
  EXPECT_EQ(rig.row_text(14).substr(24), "\xAF  Muut Kevennys/viritys Osat");
  // Without money the next Space can buy nothing. It only closes the page so that its title can be
  // read.
  rig.g.money = 0;
  rig.feed({kKeySpace});
  ASSERT_EQ(rig.step(ScreenId::technology_screen), ScreenId::catalogue_screen);
  rig.feed({kKeySpace});
  rig.step(ScreenId::catalogue_screen);
  EXPECT_EQ(rig.row_text(5).substr(21), "Kaytetyt viritysosat");
}

// The department shows the power after every purchase, from the rating of the parts bought.
TEST(Catalogues, TheRatingFollowsThePurchases) {
  // One rig serves all the steps, so the parts add up and the order matters. The cooler leaves
  // .127 as it was until the turbo comes. The lock adds .010, and the weld, which takes tuneFlag6
  // from 1 to 2, removes it again.
  Rig rig;
  rig.g.carName = "Renault Clio";
  rig.g.fuel = 10;
  rig.g.money = 30000;
  struct Step {
    const char* bought;
    int page, row;
    const char* rating;
    const char* power;
  };
  const Step steps[] = {
      {"1.2 engine", 8, 8, " .047 ", "Hevosvoimia: 15"},
      {"3-speed automatic", 9, 8, " .071 ", "Hevosvoimia: 23"},
      {"15mm carburettor: a new Clio", 11, 8, " .092 ", "Hevosvoimia: 30"},
      {"con-rod", 14, 9, " .127 ", "Hevosvoimia: 41"},
      {"a cooler counts nothing without a turbo", 12, 13, " .127 ", "Hevosvoimia: 41"},
      {"a turbo, and now the cooler counts", 12, 8, " .239 ", "Hevosvoimia: 78"},
      {"the lock", 14, 13, " .249 ", "Hevosvoimia: 82"},
      {"the welded lock counts for nothing", 13, 11, " .239 ", "Hevosvoimia: 78"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bought);
    press_on(rig, s.page, s.row);
    // press_on stops when the page hands over to the department. This step draws the department,
    // and row 3 with the power is read after it.
    rig.step(ScreenId::technology_screen);
    EXPECT_EQ(platform::format_real(rig.g.rating), s.rating);
    EXPECT_EQ(rig.row_text(3).substr(59), s.power);
  }
}

TEST(Catalogues, TheTopCarOfTheRatingIsBuiltInTheShops) {
  // Everything at its highest except what the shops can still give: balancing, head work, the
  // last weight cut and the six tuning parts.
  Rig rig;
  GameState& g = rig.g;
  g.carName = "Lamborghini Diablo";
  g.money = 30000;
  g.engineLevel = 8;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.turboLevel = 7;
  g.exhaustLevel = 10;
  g.camLevel = 5;
  g.headLevel = 4;
  g.weightCuts = 4;
  g.coolerLevel = 4;
  // Balancing takes the engine from 8 to its cap of 9, and the next line takes the head from 4 to
  // 5.
  press_on(rig, 13, 8);
  press_on(rig, 13, 9);
  for (int row = 8; row <= 13; ++row) press_on(rig, 14, row);
  // The weight cut is sold on the department's own row 15 and opens no page, so Space there comes
  // back to the same screen.
  g.cursorRow = 15;
  rig.feed({kKeySpace});
  EXPECT_EQ(rig.step(ScreenId::technology_screen), ScreenId::technology_screen);
  EXPECT_EQ(g.weightCuts, 5);
  rig.step(ScreenId::technology_screen);
  EXPECT_EQ(platform::format_real(g.rating), " 2.155 ");
  EXPECT_EQ(rig.row_text(3).substr(59), "Hevosvoimia: 711");
  // The weld has to come last: it spoils the lock bought on row 13, and the power drops from 711
  // to 707.
  press_on(rig, 13, 11);
  rig.step(ScreenId::technology_screen);
  EXPECT_EQ(rig.row_text(3).substr(59), "Hevosvoimia: 707") << "welded";
  // The charges stand in the order of purchase: balancing, head work, the six tuning parts from
  // row 8 to row 13, the weight cut and the weld. They come to 17400 and leave 12600.
  EXPECT_EQ(g.money, 30000 - 8000 - 2000 - 1300 - 1500 - 1000 - 800 - 500 - 800 - 500 - 1000);
}

}  // namespace
}  // namespace kiihdytys::shops

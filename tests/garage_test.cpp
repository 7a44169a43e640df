// The spine of a career: the title screen, the garage and its menu, refuelling, the
// performance rating, the completion screen and the money helper.
#include "game/garage.h"

#include <gtest/gtest.h>

#include "career/rating.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/number_format.h"
#include "support/fixture.h"

namespace kiihdytys::game {
namespace {

using career::GameState;
using career::ScreenId;
using career::Session;
using platform::kKeyDown;
using platform::kKeyEnter;
using platform::kKeyEsc;
using platform::kKeySpace;
using platform::kKeyUp;
using testing::Rig;

// Gives the state a car: the name and level 1 for engine, gearbox and carburettor. Everything else
// keeps its value, so a test sets money, marker, turbo or tuning flags itself. The litres are a
// parameter because fuel changes the rating.
void fit_renault_clio(GameState& g, float litres) {
  g.carName = "Renault Clio";
  g.engineLevel = 1;
  g.gearboxLevel = 1;
  g.carbLevel = 1;
  g.fuel = litres;
}

TEST(Rating, FollowsThePartsAndTheFuel) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*setup)(GameState&);
    const char* shown;  // rating as the screen prints it
    float horsepower;
  };
  // Fuel weighs .001 per litre: 10 litres give .092, 40 give .062, and 40 litres without parts
  // give -.04. The horsepower figures fit 330 times the rating, rounded down: .092 makes 30.36 and
  // so 30, while -.04 makes -13.2 and so -14, not -13. A cooler adds nothing until there is a
  // turbo.
  const Case cases[] = {
      {"new Renault Clio, 10 litres", [](GameState& g) { fit_renault_clio(g, 10); }, " .092 ", 30},
      {"new Renault Clio, 40 litres", [](GameState& g) { fit_renault_clio(g, 40); }, " .062 ", 20},
      {"no parts, 40 litres", [](GameState& g) { g.fuel = 40; }, "-.04 ", -14},
      {"cooler without turbo",
       [](GameState& g) {
         fit_renault_clio(g, 10);
         g.coolerLevel = 4;
       },
       " .092 ", 30},
      {"cooler with turbo",
       [](GameState& g) {
         fit_renault_clio(g, 10);
         g.coolerLevel = 4;
         g.turboLevel = 1;
       },
       " .348 ", 114},
      {"everything at its highest, empty tank", [](GameState& g) { testing::fit_best_parts(g); },
       " 2.155 ", 711},
  };
  for (const Case& c : cases) {
    GameState g;
    c.setup(g);
    compute_rating(g);
    // Comparing the printed text avoids an exact match on a float that has no exact binary value.
    // The text has a blank or a minus sign in front, no zero before the point and a blank behind.
    EXPECT_EQ(platform::format_real(g.rating), c.shown) << c.name;
    EXPECT_EQ(horsepower(g), c.horsepower) << c.name;
    if (std::string(c.name).starts_with("everything")) {
      g.tuneFlag6 = 2;  // the welded lock counts for nothing here
      // The rating is stored in the state, so it must be computed again after the flag changes. It
      // falls by .01, from 2.155 to 2.145, which costs 4 horsepower.
      compute_rating(g);
      EXPECT_EQ(platform::format_real(g.rating), " 2.145 ");
      EXPECT_EQ(horsepower(g), 707);
    }
  }
}

TEST(StartUp, SetsUpANewCareerAndTakesTheName) {
  struct Case {
    std::string typed;
    std::string name;
  };
  // Enter alone leaves the typed name empty, and the default name takes its place.
  for (const Case& c : {Case{"", "Pelaaja1"}, Case{"Matti", "Matti"}}) {
    Rig rig;
    rig.backend.feed_text(c.typed);
    rig.feed({kKeyEnter});
    EXPECT_EQ(rig.run_from(ScreenId::start_up), ScreenId::garage_screen);
    EXPECT_EQ(rig.g.playerName, c.name);
    EXPECT_EQ(rig.g.money, 10000);
    EXPECT_EQ(rig.g.fuel, 40);
    EXPECT_EQ(rig.g.markerY, kMarkerLooks);
    EXPECT_EQ(rig.g.carName, "");
    EXPECT_EQ(rig.g.engineLevel, 0);
  }
}

TEST(Garage, NewCareerShowsMoneyFuelNameAndTheMenu) {
  Rig rig;
  rig.g.playerName = "Matti";
  rig.g.money = 10000;
  rig.g.fuel = 40;
  rig.g.markerY = 45;
  // No key is fed, so the step draws the whole screen and stops where the garage waits for one.
  // The rows and pixels below are read from that state.
  rig.step(ScreenId::garage_screen);
  EXPECT_EQ(rig.row_text(1), " Raha: 10000 mk    Bensaa: 40 l        Matti");
  EXPECT_EQ(rig.row_text(3), "") << "the invitation is printed in black without a car";
  // Dropping 27 characters makes the comparison start at text column 28.
  EXPECT_EQ(rig.row_text(6).substr(27), "Paranna ulkonakoa");
  EXPECT_EQ(rig.row_text(18), "                           - Lahde Kisoihin -");
  EXPECT_EQ(rig.row_text(23),
            " Moottori 0   Vaihdelaatikko 0   Kaasutin 0   Putki 0   Turbo 0  Cooleri 0");
  EXPECT_EQ(rig.row_text(24), "  Kansi 0   Nokka 0   muita viritysosia 0");
  EXPECT_EQ(rig.row_text(22), "") << "no sponsor line without a contract";
  EXPECT_EQ(rig.pixel(180, 45), 2) << "the filled marker";
  EXPECT_EQ(rig.pixel(170, 45), 2);
  EXPECT_EQ(rig.pixel(168, 45), 0);
  // Column 28 starts at x 216 and row 6 at y 40, so this is the left edge of the first menu line's
  // first letter, on the cell's fourth pixel line.
  EXPECT_EQ(rig.pixel(28 * 8 - 8, 5 * 8 + 3), 0);
  // A scroll would shift all that was drawn before it, and the status panel is printed close to
  // the bottom of the screen.
  EXPECT_EQ(rig.machine.screen().scrolls(), 0);
}

TEST(Garage, CarOwnerSeesNameHorsepowerSponsorAndTuningCount) {
  Rig rig;
  fit_renault_clio(rig.g, 10);
  rig.g.carColor = 5;
  rig.g.markerY = 60;
  rig.g.sponsorPay = 52;
  rig.g.sponsorName = "Jokeri";
  // The two flags hold 2 and 1, and the panel shows 3: the values add up, so the figure is not the
  // number of flags that are set.
  rig.g.tuneFlag6 = 2;
  rig.g.tuneFlag1 = 1;
  rig.step(ScreenId::garage_screen);
  EXPECT_EQ(rig.row_text(2).substr(59), "Renault Clio");
  EXPECT_EQ(rig.row_text(3).substr(59), "Hevosvoimia: 41") << "0.092 and 0.035 for the con-rod";
  EXPECT_EQ(rig.pixel(59 * 8 + 1, 2 * 8 + 3) == 5 || rig.pixel(59 * 8 + 2, 2 * 8 + 3) == 5, true)
      << "the power line is in the car's colour";
  EXPECT_EQ(rig.row_text(22), " Sponsori, Jokeri: 52 mk");
  EXPECT_EQ(rig.row_text(24), "  Kansi 0   Nokka 0   muita viritysosia 3");
}

TEST(Garage, EveryVisitDropsPartLitresAndLiftsANegativeTank) {
  struct Case {
    float before, after;
  };
  // The fraction is dropped, not rounded (39.7 becomes 39), and anything below zero becomes 0. A
  // full tank of 60 stays as it is.
  for (const Case& c : {Case{39.7f, 39}, Case{-3.2f, 0}, Case{0.4f, 0}, Case{60, 60}}) {
    Rig rig;
    rig.g.fuel = c.before;
    rig.step(ScreenId::garage_screen);
    EXPECT_EQ(rig.g.fuel, c.after) << c.before;
  }
}

TEST(Garage, MarkerMovesWithItsTones) {
  struct Case {
    std::int16_t from;
    std::string_view key;
    std::int16_t to;
    double toneHz;
  };
  // The pitch comes from the position before the move: 300 minus it for up, 1800 minus it for
  // down, so 60 gives 240 and 120 gives 1680. A step is 15. Up from the top line stays at 45 but
  // still sounds, and positions above the menu are pulled to 45. Down past 135 lands on 120, not
  // on 135, from 165 as well.
  const Case cases[] = {
      {45, kKeyUp, 45, 255},    {60, kKeyUp, 45, 240},      {135, kKeyUp, 120, 165},
      {45, kKeyDown, 60, 1755}, {120, kKeyDown, 135, 1680}, {135, kKeyDown, 120, 1665},
      {165, kKeyUp, 150, 135},  {165, kKeyDown, 120, 1635}, {30, kKeyUp, 45, 270},
      {1, kKeyUp, 45, 299},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    rig.g.markerY = c.from;
    rig.feed({c.key});
    EXPECT_EQ(rig.step(ScreenId::garage_screen), ScreenId::garage_screen);
    EXPECT_EQ(rig.g.markerY, c.to) << c.from;
    // An assertion that stops the test, since the next line reads the first entry.
    ASSERT_EQ(rig.machine.tone_log().size(), 1u);
    EXPECT_EQ(rig.machine.tone_log()[0].freqHz, c.toneHz) << c.from;
  }
}

TEST(Garage, SpaceWithoutACarOpensOnlyTheSponsorsAndTheDealership) {
  struct Case {
    std::int16_t markerY;
    ScreenId opens;
  };
  // The lines at 45, 90, 105 and 135 open a screen for a car owner, as the next test shows; here
  // they lead back to the garage. 165 lies below the last menu line.
  const Case cases[] = {
      {45, ScreenId::garage_screen},  {60, ScreenId::garage_screen},
      {75, ScreenId::sponsor_screen}, {90, ScreenId::garage_screen},
      {105, ScreenId::garage_screen}, {120, ScreenId::dealership_screen},
      {135, ScreenId::garage_screen}, {165, ScreenId::garage_screen},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.g.money = 10000;
    rig.g.fuel = 40;
    rig.g.markerY = c.markerY;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::garage_screen), c.opens) << c.markerY;
    EXPECT_EQ(rig.g.money, 10000);
    EXPECT_EQ(rig.g.fuel, 40);
    if (c.opens == ScreenId::sponsor_screen) {
      // The garage itself reuses markerY when it opens the sponsors, leaving a value from 1 to 19
      // that is no menu position. Only the range is checked, not one value.
      EXPECT_GE(rig.g.markerY, 1);
      EXPECT_LE(rig.g.markerY, 19);
      EXPECT_EQ(rig.g.cursorRow, 8);
    }
    if (c.opens == ScreenId::dealership_screen) {
      EXPECT_EQ(rig.g.cursorRow, 8);
      EXPECT_EQ(rig.g.cursorColumn, 2);
    }
  }
}

TEST(Garage, SpaceWithACarOpensEachEntry) {
  struct Case {
    std::int16_t markerY;
    ScreenId opens;
    std::int16_t moneyAfter;
  };
  // Paint is the one entry here that costs money on the way in: the garage takes 800 before the
  // paint screen runs, so 1000 becomes 200.
  const Case cases[] = {
      {45, ScreenId::appearance_shop, 1000},
      {90, ScreenId::paint_screen, 200},
      {105, ScreenId::technology_screen, 1000},
      {135, ScreenId::drive_out, 1000},
  };
  for (const Case& c : cases) {
    Rig rig;
    fit_renault_clio(rig.g, 10);
    rig.g.money = 1000;
    rig.g.markerY = c.markerY;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::garage_screen), c.opens) << c.markerY;
    EXPECT_EQ(rig.g.money, c.moneyAfter) << c.markerY;
  }
}

TEST(Garage, PaintNeedsMoreThan800AndTheRacesNeedFuel) {
  Rig paint;
  fit_renault_clio(paint.g, 10);
  // Exactly 800 is the edge case: the price is covered, yet the garage refuses and takes nothing.
  paint.g.money = 800;
  paint.g.markerY = kMarkerPaint;
  paint.feed({kKeySpace});
  EXPECT_EQ(paint.step(ScreenId::garage_screen), ScreenId::garage_screen);
  EXPECT_EQ(paint.g.money, 800);

  Rig races;
  fit_renault_clio(races.g, 0);
  races.g.markerY = kMarkerRaces;
  races.feed({kKeySpace});
  EXPECT_EQ(races.step(ScreenId::garage_screen), ScreenId::garage_screen);
}

TEST(Garage, RefuellingBuysOneLitreAtATime) {
  struct Case {
    float fuel;
    std::int16_t money;
    float fuelAfter;
    std::int16_t moneyAfter;
    double toneHz;  // 0: no tone
  };
  // A litre costs 7 mk, but the player must have more than 7: with 8 the purchase leaves 1, with 7
  // it is refused. The tank holds 60, so 59 can still be filled and 60 cannot. The tone is 400 Hz
  // plus 10 for each litre now in the tank, so 11 litres sound at 510. A refusal is silent.
  const Case cases[] = {
      {59, 100, 60, 93, 1000}, {60, 100, 60, 100, 0}, {10, 7, 10, 7, 0},
      {10, 8, 11, 1, 510},     {0, 500, 1, 493, 410},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.machine.keep_tone_log(true);
    fit_renault_clio(rig.g, c.fuel);
    rig.g.money = c.money;
    rig.g.markerY = kMarkerFuel;
    rig.feed({kKeySpace});
    EXPECT_EQ(rig.step(ScreenId::garage_screen), ScreenId::garage_screen);
    EXPECT_EQ(rig.g.fuel, c.fuelAfter) << c.fuel;
    EXPECT_EQ(rig.g.money, c.moneyAfter) << c.fuel;
    if (c.toneHz > 0) {
      ASSERT_EQ(rig.machine.tone_log().size(), 1u);
      EXPECT_EQ(rig.machine.tone_log()[0].freqHz, c.toneHz);
    } else {
      EXPECT_TRUE(rig.machine.tone_log().empty());
    }
  }
}

TEST(Garage, RefuellingWithoutACarDoesNothing) {
  Rig rig;
  // There is room in the tank and plenty of money, so only the lack of a car can stop the
  // purchase.
  rig.g.fuel = 40;
  rig.g.money = 10000;
  rig.g.markerY = kMarkerFuel;
  rig.feed({kKeySpace});
  rig.step(ScreenId::garage_screen);
  EXPECT_EQ(rig.g.fuel, 40);
  EXPECT_EQ(rig.g.money, 10000);
}

TEST(Garage, EscEndsTheGameAndOtherKeysAreIgnored) {
  Rig rig;
  rig.g.markerY = 45;
  // Esc comes last because it ends the game; the keys before it must be read and passed over
  // without moving the marker.
  rig.feed({"x", platform::kKeyLeft, "\r", kKeyEsc});
  EXPECT_EQ(rig.run_from(ScreenId::garage_screen), ScreenId::garage_screen);
  EXPECT_TRUE(rig.machine.ended());
  EXPECT_EQ(rig.g.markerY, 45);
}

TEST(Garage, EveryIdlePassDrawsARandomNumber) {
  Rig rig;
  int idle = 0;
  rig.backend.onIdle = [&](platform::Machine& m) {
    // The count of 500 polls fits a hook that runs before each poll: its 500th call pushes Esc,
    // and the 500th poll reads it.
    if (++idle == 500) m.keys().push(kKeyEsc);
  };
  rig.run_from(ScreenId::garage_screen);
  // The 499 polls that found nothing drew one value each; the pass that read Esc draws none.
  EXPECT_EQ(rig.machine.polls(), 500u);
  EXPECT_EQ(rig.machine.random().draws(), 499u);
}

TEST(Garage, BothTitlesShowTheCompletionScreenAndEndTheGame) {
  Rig rig;
  rig.g.playerName = "Matti";
  // The counts differ on purpose of the check: one title of each kind is enough, and more than one
  // does no harm.
  rig.g.longTitles = 1;
  rig.g.shortTitles = 2;
  EXPECT_EQ(rig.run_from(ScreenId::garage_screen), ScreenId::completion_screen);
  EXPECT_TRUE(rig.machine.ended());
  EXPECT_EQ(rig.row_text(1), "          Onneksi olkoon Matti Olette paasseet pelin lapi");
  EXPECT_EQ(rig.row_text(2), "           Saavuttamalla pitkan kisan ja lyhyen kisan");
  EXPECT_EQ(rig.row_text(3), "             Mestaruudet kummassakin...");
  EXPECT_EQ(rig.pixel(180, 45), 0) << "nothing of the garage is drawn";

  Rig one;
  one.g.longTitles = 1;
  // A title of one kind only leaves the garage running as usual, so the step ends at the wait for
  // a key and the game goes on.
  EXPECT_TRUE(one.step(ScreenId::garage_screen).stopped) << "the garage waits for a key";
  EXPECT_FALSE(one.machine.ended());
}

TEST(Money, EveryChangeSaturatesAtTheSixteenBitEnds) {
  struct Case {
    std::int16_t before;
    int change;
    std::int16_t after;
  };
  // The sum must be formed in more than 16 bits and then clamped: 30000 + 20000 is 50000 and
  // becomes 32767, where wrapping would give a negative balance. Debt is allowed, so 100 - 200 is
  // -100, and the last case runs from the lowest value to -1 without any clamping.
  const Case cases[] = {
      {10000, -1000, 9000},    {30000, 20000, 32767}, {32767, 1, 32767},
      {-30000, -5000, -32768}, {100, -200, -100},     {-32768, 32767, -1},
  };
  for (const Case& c : cases) {
    GameState g;
    g.money = c.before;
    change_money(g, c.change);
    EXPECT_EQ(g.money, c.after) << c.before << " + " << c.change;
  }
}

}  // namespace
}  // namespace kiihdytys::game

#include "game/garage.h"

#include <array>
#include <cmath>

#include "career/rating.h"
#include "career/snapshot.h"
#include "graphics/player_car.h"
#include "graphics/trophy.h"
#include "platform/convert.h"
#include "platform/keys.h"
#include "ui/status_line.h"

namespace kiihdytys::game {

using platform::Color;

using career::GameState;
using career::ScreenId;
using career::Session;
namespace {

struct MenuEntry {
  int row;
  const char* text;
  Color color;
};

// The garage menu, at column 28; the marker's y for each entry is kMarkerLooks + 15 per entry.
constexpr std::array<MenuEntry, 7> kMenu = {{
    {6, "Paranna ulkonakoa", Color::LightMagenta},
    {8, "Tankkaa 7 mk / litra", Color::LightMagenta},
    {10, "Sponsorit", Color::LightMagenta},
    {12, "Maalauta auto 800 mk", Color::LightMagenta},
    {14, "Uutta tekniikkaa", Color::LightMagenta},
    {16, "Osta uusi auto", Color::LightMagenta},
    {18, "- Lahde Kisoihin -", Color::Green},
}};

// Prices are tested with a strict comparison: 7 mk does not buy a litre, 8 mk does, and painting
// needs at least 801 mk.
constexpr int kFuelPrice = 7;
constexpr float kTankLimit = 60;
constexpr int kPaintPrice = 800;

void draw_garage(GameState& g, platform::Machine& m) {
  // The car picture leaves its last colour current, and the invitation below is printed in
  // it: in colour 0 (invisible) when there is no car.
  if (g.owns_car()) graphics::draw_player_car(g, m);
  m.locate(3, 30);
  m.print_text(" Anna valintasi ", true);

  for (const MenuEntry& e : kMenu) {
    m.set_color(e.color);
    m.locate(e.row, 28);
    m.print_text(e.text, true);
  }

  ui::print_status(m, Color::Green, 2, "Raha:", g.money, "mk");
  ui::print_status(m, Color::Cyan, 20, "Bensaa:", g.fuel, "l");
  m.set_color(Color::Red);
  m.locate(1, 40);
  m.print_text(g.playerName, true);

  // The car's name and power in its own colour, or in the red of the name when it is black.
  if (g.carColor != 0) m.set_color(g.carColor);
  compute_rating(g);
  m.locate(2, 60);
  m.print_text(g.carName, true);
  if (g.owns_car()) {
    m.locate(3, 60);
    m.print_text("Hevosvoimia:", false);
    m.print_number(horsepower(g), true);
  }

  if (g.longTitles > 0) {
    g.figureX = 10;
    g.figureY = 10;
    m.set_color(Color::White);
    graphics::draw_trophy(g, m);
  }
  if (g.shortTitles > 0) {
    g.figureX = 30;
    g.figureY = 10;
    m.set_color(Color::Yellow);
    graphics::draw_trophy(g, m);
  }

  m.set_color(Color::LightGreen);
  if (g.sponsorPay > 0) {
    m.locate(22, 1);
    m.print_text(" Sponsori, " + g.sponsorName + ":", false);
    m.print_number(g.sponsorPay, false);
    m.print_text("mk", true);
  }
  print_part_levels(g, m);

  m.set_color(Color::Green);
  m.draw_circle(180, g.markerY, 10);
  m.flood_fill(180, g.markerY);
}

// The action of Space in the garage, by the marker's position.
ScreenId garage_choose(Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  const bool car = g.owns_car();
  if (g.markerY == kMarkerLooks && car) return ScreenId::appearance_shop;
  if (g.markerY == kMarkerFuel && g.fuel < kTankLimit && car && g.money > kFuelPrice) {
    change_money(g, -kFuelPrice);
    // The tank holds whole litres here, so buying stops at exactly 60. The tone rises with the
    // level: going from 40 to 41 litres plays 810.
    g.fuel = g.fuel + 1;
    m.play_tone(platform::round_half_even(g.fuel * 10.0f + 400.0f), 0.1);
    return ScreenId::garage_screen;
  }
  if (g.markerY == kMarkerSponsors) {
    g.cursorRow = 8;
    // From here markerY carries a sponsor number from 1 to 19 and no longer a menu position.
    g.markerY = static_cast<std::int16_t>(m.random_whole(19) + 1);
    return ScreenId::sponsor_screen;
  }
  if (g.markerY == kMarkerPaint && car && g.money > kPaintPrice) {
    // The price is taken before the paint screen opens.
    change_money(g, -kPaintPrice);
    g.cursorColumn = 0;
    return ScreenId::paint_screen;
  }
  if (g.markerY == kMarkerTechnology && car) {
    g.cursorRow = 12;
    return ScreenId::technology_screen;
  }
  if (g.markerY == kMarkerNewCar) {
    g.cursorRow = 8;
    g.cursorColumn = 2;
    return ScreenId::dealership_screen;
  }
  if (g.markerY == kMarkerRaces && car && g.fuel > 0) return ScreenId::drive_out;
  return ScreenId::garage_screen;
}

}  // namespace

// Only the last number of row 23 ends its line. The final figure adds up the tuning flags; since
// tuneFlag6 can be 2, it runs from 0 to 7.
void print_part_levels(const GameState& g, platform::Machine& m) {
  m.locate(23, 1);
  m.print_text(" Moottori", false);
  m.print_number(g.engineLevel, false);
  m.print_text("  Vaihdelaatikko", false);
  m.print_number(g.gearboxLevel, false);
  m.print_text("  Kaasutin", false);
  m.print_number(g.carbLevel, false);
  m.print_text("  Putki", false);
  m.print_number(g.exhaustLevel, false);
  m.print_text("  Turbo", false);
  m.print_number(g.turboLevel, false);
  m.print_text(" Cooleri", false);
  m.print_number(g.coolerLevel, true);
  m.locate(24, 1);
  m.print_text("  Kansi", false);
  m.print_number(g.headLevel, false);
  m.print_text("  Nokka", false);
  m.print_number(g.camLevel, false);
  m.print_text("  muita viritysosia", false);
  // Row 24 ends without a line end, so nothing scrolls.
  m.print_number(g.tuneFlag1 + g.tuneFlag2 + g.tuneFlag3 + g.tuneFlag4 + g.tuneFlag5 + g.tuneFlag6,
                 false);
}

ScreenId garage_screen(Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  // Part litres are dropped on each visit, before the rating is computed and the career is kept:
  // 12.8 becomes 12. A negative tank, such as -0.5, becomes -1 here and then 0 below.
  g.fuel = std::floor(g.fuel);
  m.set_screen();
  m.clear_screen();
  m.set_color(Color::Black);
  g.carX = 300;
  g.carY = kGarageCarY;
  if (g.fuel < 0) g.fuel = 0;
  if (g.longTitles > 0 && g.shortTitles > 0) {
    career::keep_at_garage(s);
    return ScreenId::completion_screen;
  }

  draw_garage(g, m);
  // Kept after drawing, so the copy includes the rating that draw_garage has just computed.
  career::keep_at_garage(s);

  for (;;) {
    // Unused, but every idle pass moves the generator on: how long the player lingers here
    // changes every later random outcome. The passes that find no key draw inside the poll.
    const platform::Text key = m.poll_until_key(1);
    if (key == platform::kKeySpace) return garage_choose(s);
    // Nothing is returned after this call, so it relies on end_program not coming back.
    if (key == platform::kKeyEsc) m.end_program();
    // Space and Esc leave before this draw; other keys take one more random value. Moving or
    // removing it would shift every later outcome.
    m.random_unit();
    if (key == platform::kKeyUp) {
      m.play_tone(300 - g.markerY, 0.3);
      // On the first entry, 45 is raised to 60 and then lowered by 15, so the marker stays at 45.
      if (g.markerY < kMarkerFuel) g.markerY = kMarkerFuel;
      g.markerY = static_cast<std::int16_t>(g.markerY - 15);
      return ScreenId::garage_screen;
    }
    if (key == platform::kKeyDown) {
      m.play_tone(1800 - g.markerY, 0.3);
      if (g.markerY > kMarkerNewCar) g.markerY = kMarkerTechnology;
      g.markerY = static_cast<std::int16_t>(g.markerY + 15);
      return ScreenId::garage_screen;
    }
  }
}

// Needed after any screen that used markerY for something else, since only the marker constants
// select an entry.
ScreenId back_to_garage(GameState& g) {
  g.markerY = kMarkerLooks;
  return ScreenId::garage_screen;
}

}  // namespace kiihdytys::game

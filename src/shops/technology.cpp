/*
 * Draws the parts menu with the car, its engine bay and its power, then turns a key press into a
 * move, a weight cut, a page or the way out. A change is shown by returning the screen's own id,
 * which draws it all again from the record. Only the weight cut is bought here; the part and
 * tuning lines hand over to the catalogue screen, which finds its page from the same cursorRow.
 */
#include "shops/technology.h"

#include <array>

#include "career/rating.h"
#include "game/garage.h"
#include "graphics/engine_bay.h"
#include "graphics/player_car.h"
#include "shops/catalogues.h"
#include "ui/menu_cursor.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

struct MenuLine {
  const char* text;
  Color color;
};

constexpr int kFirstRow = 8;
// Both rows follow from the menu's order: lightening is entry 7, so 8 + 7 = 15, and the exit is
// entry 9, so 8 + 9 = 17. Moving a line means changing them too.
constexpr int kLighteningRow = 15;
constexpr int kExitRow = 17;

// Rows 8..17 at column 28.
constexpr std::array<MenuLine, 10> kMenu = {{
    {"Moottorit", Color::LightBlue},
    {"Vaihdelaatikot", Color::LightBlue},
    {"Putkistot", Color::LightBlue},
    {"Kaasuttimet/ruiskut", Color::LightBlue},
    {"Turbot/Jaahdyttimet", Color::LightBlue},
    {"Loppuun virittaminen", Color::LightBlue},
    {"Muut Kevennys/viritys Osat", Color::LightBlue},
    {"Auton kevennys   500 mk/kerta (max 5X)", Color::LightBlue},
    {"Kannet/nokka-akselistot", Color::LightBlue},
    {"Poistu tekniikka osastolta", Color::Yellow},
}};

constexpr int kLighteningPrice = 500;
constexpr float kMostCuts = 5;

void draw_department(career::GameState& g, platform::Machine& m) {
  m.clear_screen();
  m.set_color(Color::LightMagenta);
  m.locate(5, 28);
  m.print_text("Uutta tekniikkaa", true);
  int row = kFirstRow;
  for (const MenuLine& line : kMenu) {
    m.set_color(line.color);
    m.locate(row++, 28);
    m.print_text(line.text, true);
  }
  // The exit line's yellow stays for everything printed below.
  if (g.weightCuts > 0) {
    m.locate(20, 25);
    m.print_text(" Autoa kevennetty", false);
    m.print_number(g.weightCuts, false);
    m.print_text(" kertaa.", true);
  }
  m.locate(g.cursorRow, 25);
  m.print_text("\xAF", false);
  m.locate(2, 60);
  m.print_text(g.carName, true);
  // Writes the rating into the record before the power is printed, which is why drawing needs a g
  // that is not const.
  career::compute_rating(g);
  m.locate(3, 60);
  m.print_text("Hevosvoimia:", false);
  m.print_number(career::horsepower(g), true);

  game::print_part_levels(g, m);

  graphics::draw_player_car(g, m);
  graphics::draw_engine_bay(g, m);
}

}  // namespace

career::ScreenId technology_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  draw_department(g, m);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (ui::move_cursor(m, key, g.cursorRow, kFirstRow, kExitRow)) {
      return career::ScreenId::technology_screen;
    }
    if (key != platform::kKeySpace) continue;
    if (g.cursorRow == kExitRow) {
      return game::back_to_garage(g);
    }
    if (g.cursorRow == kLighteningRow) {
      // With 4 cuts and 501 mk the fifth cut is made and 1 mk is left; with 500 mk, or 5 cuts
      // already, nothing changes.
      if (g.weightCuts < kMostCuts && g.money > kLighteningPrice) {
        career::change_money(g, -kLighteningPrice);
        g.weightCuts = g.weightCuts + 1;
      }
      return career::ScreenId::technology_screen;
    }
    // The page keeps cursorRow, so its cursor starts on the row of the line chosen.
    if (page_for_row(g.cursorRow) != nullptr) return career::ScreenId::catalogue_screen;
  }
}

}  // namespace kiihdytys::shops

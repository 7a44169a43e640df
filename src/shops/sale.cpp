/*
 * Values the owned car from its looks and fitted parts, shows the offer and either completes the
 * sale or returns to the dealership. Each pass recomputes the offer and redraws, then polls until
 * Up, Down or Space on an answer ends it. The answer under the cursor is kept in the shared
 * cursorRow, which must be 10 or 11 on entry for Space to have an effect.
 */
#include "shops/sale.h"

#include "career/appearance_points.h"
#include "platform/convert.h"
#include "platform/keys.h"
#include "shops/car_models.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

using career::ScreenId;

// The dealership's kSaleYesRow must equal this row, since it places the cursor before opening the
// screen.
constexpr int kYesRow = 10;
constexpr int kNoRow = 11;

void draw_sale(const career::GameState& g, std::int16_t offer, platform::Machine& m) {
  m.clear_screen();
  m.set_color(Color::Magenta);
  m.locate(5, 19);
  m.print_text("  - Myy autosi -", true);
  m.set_color(Color::Cyan);
  m.print_text("                 Autosi " + g.carName, true);
  m.set_color(Color::Red);
  m.print_text("         Sinulle tarjotaan autostasi ", false);
  m.print_number(offer, false);
  m.print_text("mk Myytko auton", true);
  m.locate(kYesRow, 20);
  m.print_text("Kylla", true);
  m.locate(kNoRow, 20);
  m.print_text("Ei", true);
  m.locate(g.cursorRow, 18);
  m.print_text("\xAF", true);
}

}  // namespace

// With 2 looks points, gearbox 2, one weight cut and every other level at 1, the stages give 600 +
// 30 + 450 = 1080, then 600 + 1080 + 200 + 250 = 2130, then 2130 - 200 = 1930.
std::int16_t sale_offer(const career::GameState& g) {
  // Whole-number products first, then the reals in single precision, each stage rounded.
  const int looks = 300 * appearancePoints(g);
  const std::int16_t first =
      platform::to_int16(static_cast<float>(looks) + g.carbLevel * 30.0f + g.turboLevel * 450.0f);
  const int withGearbox = 300 * g.gearboxLevel + first;
  const std::int16_t second = platform::to_int16(static_cast<float>(withGearbox) +
                                                 g.headLevel * 200.0f + g.camLevel * 250.0f);
  return platform::to_int16(static_cast<float>(second) - g.weightCuts * 200.0f);
}

ScreenId sale_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  g.sponsorBonus = appearancePoints(g);
  const std::int16_t offer = sale_offer(g);
  draw_sale(g, offer, m);
  for (;;) {
    const platform::Text key = m.poll_key();
    // Up picks "Kylla" and Down picks "Ei" whatever the row was, so the cursor neither wraps nor
    // leaves the two answers.
    if (key == platform::kKeyUp || key == platform::kKeyDown) {
      g.cursorRow = key == platform::kKeyUp ? kYesRow : kNoRow;
      m.play_tone(40, 0.1);
      return ScreenId::sale_screen;
    }
    if (key != platform::kKeySpace) continue;
    if (g.cursorRow == kNoRow) {
      // Back on the first price line, one column off both sides: Space there buys nothing.
      g.cursorRow = 2;
      g.cursorColumn = 3;
      return ScreenId::dealership_screen;
    }
    // The offer was fixed before drawing, so the sum paid is the one shown even though the parts
    // are reset right after.
    if (g.cursorRow == kYesRow) {
      career::change_money(g, offer);  // stops at the purse's top instead of wrapping round
      resetCarParts(g, m);
      g.carName.clear();
      g.carColor = 0;
      g.sponsorBonus = 0;
      g.cursorColumn = 3;
      return ScreenId::garage_screen;  // the garage marker stays on "Osta uusi auto"
    }
  }
}

}  // namespace kiihdytys::shops

/*
 * Lists the cars for sale, moves a cursor over two columns of them, and on Space looks up what
 * stands at the cursor's row and column. The printed list is only drawn; car_model_at decides
 * which car is bought and for how much. The cursor lives in the game record, so a key that changes
 * it returns this screen's own id for a full redraw. A purchase charges the player, then names,
 * resets and fits the new car before going to the garage.
 */
#include "shops/dealership.h"

#include <array>

#include "game/garage.h"
#include "platform/keys.h"
#include "shops/car_models.h"
#include "ui/menu_cursor.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

using career::ScreenId;

// Rows 2..22 from column 4. The prices printed here are only text: the amount charged is the
// car table's, and for some cars it is not this one.
constexpr std::array<const char*, 21> kPriceLines = {
    "Renault Clio RN 1.2     - 4500 mk         Mitsubishi Colt 1.3 GL  - 1500 mk",
    "Opel vectra 2.0i Sport  - 16.000 mk       VW Golf 1.3             - 8500 mk",
    "Ford Sierra 2.0         - 9500 mk         Saab 9000 2.0 S Turbo   - 13.500 mk",
    "Mazda 323 Sedan 1.6G LX - 5000 mk         Opel Manta 2.0s         - 4000 mk",
    "BMW E30 316 1.6         - 10.000 mk       Fiat Uno-Fire 1.5i      - 5500 mk",
    "Volvo 240 2.0           - 6000 mk         Seat Ibiza Stella 1.6 E - 9000 mk",
    "Fiat 127 1.1            - 1000 mk         Suzuki Alto 1.0 GA      - 3000 mk",
    "Ford Mustang 2.5 V6     - 12.000 mk       Skoda Combi 2.0 GLX     - 17.000 mk",
    "Mercedes Benz 240 C 2.0 - 7000 mk         Ford Mondeo 2.0i Amb.   - 19.000 mk",
    "Datsun BlueBird 1.6 gl  - 8000 mk         Citroen Xsara 1.8i 16V  - 26.000 mk",
    "Toyota Celica 1.6       - 15.000 mk       Lancia Delta 3.0 V6 24V - 35.000 mk",
    "Honda Prelude 2.2VTi    - 20.000 mk       Mazda 626 2.0 Gti       - 30.000 mk",
    "Nissan Primera 1.6TwinC - 11.000 mk       Mitsubishi Gto 2.0 2xT  - 40.000 mk",
    "Alfa Romeo 166 2.0V6 TB - 25.000 mk       Jaguar XJR 8/4.0 Charged- 60.000 mk",
    "WV Passat 1.8 20V       - 16.000 mk       Lamborghini Diablo 6.0  - 70.000 mk",
    "Cevrolet Camaro 3.8i 16V- 28.000 mk",
    "Peugeot 406 2.0 Gti     - 25.000 mk",
    "Lotus Omega Twinturbo   - 45.000 mk",
    "Dodge Wiper 4.5 V8      - 60.000 mk",
    "Audi A6 4.2 V8 Quattro  - 78.000 mk       Myy oma autosi ",
    "Porche 911 2.3Cabriolet - 55.000 mk",
};

constexpr int kFirstRow = 2;
constexpr int kExitRow = 23;
// The row of "Myy oma autosi", entry 19 of the price lines: 2 + 19 = 21. It counts only in the
// right column, since the left one lists a car there.
constexpr int kSaleRow = 21;
constexpr int kSaleYesRow = 10;  // the sale screen's cursor opens on "Kylla"

void draw_dealership(const career::GameState& g, platform::Machine& m) {
  m.clear_screen();
  m.set_color(Color::Green);
  m.locate(1, 24);
  m.print_text("---- Osta uusi auto ----", true);
  m.set_color(Color::Brown);
  for (int i = 0; i < static_cast<int>(kPriceLines.size()); ++i) {
    m.locate(kFirstRow + i, 4);
    m.print_text(kPriceLines[static_cast<size_t>(i)], true);
  }
  m.set_color(Color::Yellow);
  m.locate(kExitRow, 4);
  m.print_text("Poistu autokaupasta                       Poistu autokaupasta", true);
  m.set_color(Color::LightMagenta);
  m.locate(24, 20);
  // No line end on row 24: it would scroll the list up.
  m.print_text(" Rahatilanteesi:", false);
  m.print_number(g.money, false);
  m.print_text("mk", false);
  m.locate(g.cursorRow, g.cursorColumn);
  m.print_text("\xAF", true);
}

void side_tones(platform::Machine& m) {
  for (int hz : {50, 100, 150, 200}) m.play_tone(hz, 0.2);
}

// The caller has already checked the money. The reset has to come before the starting values, or
// it would wipe the parts the model comes with. A car owned before is replaced with no payment for
// it.
void buy(const CarModel& car, career::GameState& g, platform::Machine& m) {
  career::change_money(g, -car.amount);
  g.carName = car.name;
  resetCarParts(g, m);
  fit_starting_values(car, g);
}

}  // namespace

ScreenId dealership_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  draw_dealership(g, m);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (ui::move_cursor(m, key, g.cursorRow, kFirstRow, kExitRow, 0.1)) {
      return ScreenId::dealership_screen;
    }
    if (key == platform::kKeyRight || key == platform::kKeyLeft) {
      // Here cursorColumn is a text column, 2 or 44, while the paint screen uses the same field as
      // a colour number.
      g.cursorColumn = key == platform::kKeyRight ? kRightSide : kLeftSide;
      side_tones(m);
      return ScreenId::dealership_screen;
    }
    if (key != platform::kKeySpace) continue;

    // Cars are looked up first, so the exit and sale tests below see only positions with no car. A
    // car too dear just redraws the list, without a tone.
    if (const CarModel* car = car_model_at(g.cursorRow, g.cursorColumn)) {
      // Compared as whole numbers: the dearest cars cost more than the purse can ever hold.
      if (g.money > car->amount) {
        buy(*car, g, m);
        return ScreenId::garage_screen;  // the garage marker stays on "Osta uusi auto"
      }
      return ScreenId::dealership_screen;
    }
    // The column is not tested, so both printed exits work.
    if (g.cursorRow == kExitRow) return game::back_to_garage(g);
    if (g.cursorColumn == kRightSide && g.cursorRow == kSaleRow && g.owns_car()) {
      g.cursorRow = kSaleYesRow;
      return ScreenId::sale_screen;
    }
    return ScreenId::dealership_screen;
  }
}

}  // namespace kiihdytys::shops

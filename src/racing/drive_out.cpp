#include "racing/drive_out.h"

#include "career/rating.h"
#include "game/garage.h"
#include "graphics/player_car.h"
#include "graphics/race_scenes.h"
#include "racing/message.h"
#include "ui/wait_key.h"

namespace kiihdytys::racing {

using platform::Color;

career::ScreenId drive_out(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  // The car leaves from the garage's place; one set higher up (or so far up that adding a pixel
  // no longer moves it) starts there instead of sliding for ever.
  if (!(g.carY >= game::kGarageCarY)) g.carY = game::kGarageCarY;
  do {
    graphics::erase_player_car(g, m);
    // Clearing the top row of the patch between the wheels leaves two thin tracks behind; on
    // cars with a dark rear band the band covers that row again and the trail stays whole.
    m.set_color(Color::Black);
    m.draw_line(g.carX + 252, g.carY + 19.0f, g.carX + 278, g.carY + 19.0f);
    g.carY += 1;
    graphics::draw_player_car(g, m);
    m.busy_wait(0);  // the drawing alone paces the slide; show each step whole
  } while (g.carY <= 180);
  return check_entry(s);
}

career::ScreenId check_entry(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  career::compute_rating(g);
  const char* missing = nullptr;
  if (g.engineLevel == 0) {
    missing = "Osta ensin Moottori!!";
  } else if (g.gearboxLevel == 0) {
    missing = "Osta ensin Vaihdelaatikko!!";
  } else if (g.carbLevel == 0) {
    missing = "Osta ensin Kaasutin!!";
  }
  if (missing) {
    // Below the garage's status panel, without a line end so that nothing scrolls, and never
    // in the black a car picture may leave; the garage marker stays on the races.
    m.locate(25, 1);
    print_message(m, missing, false);
    ui::wait_key(m);
    return career::ScreenId::garage_screen;
  }
  if (g.fuel > 0) g.fuel = g.fuel - g.rating * 5.0f;
  s.entry.ladderRow = 8;
  return career::ScreenId::ladder_screen;
}

}  // namespace kiihdytys::racing

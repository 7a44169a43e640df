#include "shops/shop_screens.h"

namespace kiihdytys::shops {

// The shops open in later builds of the game; until then each goes straight back to the garage
// with the marker where the shop would leave it.
game::ScreenId appearance_shop(game::Session&) {
  return game::ScreenId::garage_screen;
}

game::ScreenId paint_screen(game::Session&) {
  return game::ScreenId::garage_screen;
}

game::ScreenId sponsor_screen(game::Session& s) {
  s.state.markerY = 45;  // the garage left the drawn sponsor number here
  return game::ScreenId::garage_screen;
}

game::ScreenId technology_screen(game::Session&) {
  return game::ScreenId::garage_screen;
}

game::ScreenId dealership_screen(game::Session& s) {
  s.state.markerY = 45;
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::shops

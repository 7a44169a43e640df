#include "shops/sale.h"

namespace kiihdytys::shops {

// The sale screen open in a later build; until then this goes straight back.
game::ScreenId sale_screen(game::Session&) {
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::shops

#include "shops/catalogue.h"

namespace kiihdytys::shops {

// The used-parts catalogues and tuning pages open in a later build; until then this goes straight
// back.
game::ScreenId catalogue_screen(game::Session&) {
  return game::ScreenId::technology_screen;
}

}  // namespace kiihdytys::shops

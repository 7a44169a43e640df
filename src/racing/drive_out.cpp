#include "racing/drive_out.h"

namespace kiihdytys::racing {

// The races open in a later build; until then the car stays in the garage.
game::ScreenId drive_out(game::Session&) {
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::racing

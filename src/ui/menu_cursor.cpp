/*
 * Steps the caller's own row by one on Up or Down; false means no move and no tone, so callers can
 * try other keys.
 */
#include "ui/menu_cursor.h"

#include "platform/keys.h"

namespace kiihdytys::ui {

bool move_cursor(platform::Machine& m, const platform::Text& key, std::int16_t& row, int first,
                 int last, double toneTicks) {
  if (key == platform::kKeyUp && row > first) {
    --row;
  } else if (key == platform::kKeyDown && row < last) {
    ++row;
  } else {
    return false;
  }
  m.play_tone(40, toneTicks);
  return true;
}

}  // namespace kiihdytys::ui

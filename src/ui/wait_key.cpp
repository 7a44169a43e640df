/*
 * Holds the caller until a key comes; which one is not reported.
 */
#include "ui/wait_key.h"

namespace kiihdytys::ui {

void wait_key(platform::Machine& m) {
  m.poll_until_key();
  m.play_tone(200, 1);
  m.play_tone(500, 1);
}

}  // namespace kiihdytys::ui

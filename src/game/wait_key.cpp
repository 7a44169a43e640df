/*
 * Polls without pause until a key arrives, then sounds the tones.
 */
#include "game/wait_key.h"

namespace kiihdytys::game {

void wait_key(platform::Machine& m) {
  while (m.poll_key().empty()) {
  }
  m.play_tone(200, 1);
  m.play_tone(500, 1);
}

}  // namespace kiihdytys::game

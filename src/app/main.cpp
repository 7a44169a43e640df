// The game on the desktop: a window, the keyboard and the sound card.

#include "flow/flow.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  kiihdytys::platform::SdlBackend backend;
  if (!backend.open()) return 1;
  kiihdytys::platform::Machine machine(backend);
  const auto last = kiihdytys::flow::play(machine);
  if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);
  return 0;
}

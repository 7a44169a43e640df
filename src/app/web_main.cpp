// The game in a browser tab: the page's canvas, keyboard and sound.

#include "flow/flow.h"
#include "platform/machine.h"
#include "platform/web/web_backend.h"

int main() {
  kiihdytys::platform::WebBackend backend;
  backend.open();
  kiihdytys::platform::Machine machine(backend);
  const auto last = kiihdytys::flow::play(machine);
  const bool won = last == kiihdytys::career::ScreenId::completion_screen;
  // As on the desktop, the completion screen stays until a key is pressed.
  if (won) backend.linger();
  backend.show_ended(won);
  return 0;
}

/*
 * Prints race messages in a readable colour, leaving cursor placement to callers.
 */
#include "racing/message.h"

namespace kiihdytys::racing {

void print_message(platform::Machine& m, std::string_view text, bool endLine) {
  using platform::Color;
  // Black is not restored afterwards.
  if (m.screen().color() == platform::index(Color::Black)) m.set_color(Color::Yellow);
  m.print_text(text, endLine);
}

}  // namespace kiihdytys::racing

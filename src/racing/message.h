#pragma once

#include <string_view>

#include "platform/machine.h"

namespace kiihdytys::racing {

// A message at the text cursor in the colour the last picture left current. When that is black
// (a cleared screen, a car whose picture ends in black) it could not be read, so it comes in
// yellow instead.
void print_message(platform::Machine& m, std::string_view text, bool endLine);

}  // namespace kiihdytys::racing

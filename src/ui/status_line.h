#pragma once

#include <string_view>

#include "platform/machine.h"

namespace kiihdytys::ui {

// One item of the status line on row 1, as the garage and the long race show theirs: the label,
// the number and its unit, in the item's colour. Without a unit the number ends the line.
template <typename Number>
void print_status(platform::Machine& m, platform::Color color, int column, std::string_view label,
                  Number value, std::string_view unit = {}) {
  m.set_color(color);
  m.locate(1, column);
  m.print_text(label, false);
  m.print_number(value, unit.empty());
  if (!unit.empty()) m.print_text(unit, true);
}

}  // namespace kiihdytys::ui

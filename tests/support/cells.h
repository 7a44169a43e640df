#pragma once

#include <string>
#include <string_view>

#include "support/fixture.h"

namespace kiihdytys::testing {

// The colour of the first lit pixel of text cell (row, column), 0 when the cell is empty: the
// colour a character was printed in.
inline int cell_color(const Rig& rig, int row, int column) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int c = rig.pixel(8 * (column - 1) + x, 8 * (row - 1) + y);
      if (c != 0) return c;
    }
  }
  return 0;
}

// The text of row `row` from `column` on, as long as `expected`: for rows the car's picture
// also crosses.
inline std::string text_at(const Rig& rig, int row, int column, std::string_view expected) {
  return rig.row_text(row).substr(static_cast<size_t>(column - 1), expected.size());
}

}  // namespace kiihdytys::testing

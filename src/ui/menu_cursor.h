#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace kiihdytys::ui {

// Up and Down move a menu's cursor one row within first..last, each move with a short tone.
// Returns whether it moved; at either end the key does nothing.
bool move_cursor(platform::Machine& m, const platform::Text& key, std::int16_t& row, int first,
                 int last, double toneTicks = 1);

}  // namespace kiihdytys::ui

#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "career/game_state.h"

namespace kiihdytys::career {

// The record's fields by their names, in the record's order: for replays that set fixtures
// and write the state out.
struct StateField {
  std::string_view name;
  std::variant<std::int16_t GameState::*, float GameState::*, Text GameState::*> member;
};

std::span<const StateField> state_fields();
const StateField* find_state_field(std::string_view name);

}  // namespace kiihdytys::career

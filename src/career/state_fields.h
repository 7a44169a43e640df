#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "career/game_state.h"

namespace kiihdytys::career {

// The values a field takes in play: a kept career outside them was not written by the game.
struct FieldRange {
  float lowest;
  float highest;
  bool whole = true;
};

// The longest text the game keeps: a row of the screen.
inline constexpr std::size_t kLongestText = 80;

// The record's fields by their names, in the record's order: for replays that set fixtures
// and write the state out, and for the kept careers.
struct StateField {
  std::string_view name;
  std::variant<std::int16_t GameState::*, float GameState::*, Text GameState::*> member;
  std::optional<FieldRange> range = std::nullopt;
};

std::span<const StateField> state_fields();
const StateField* find_state_field(std::string_view name);

}  // namespace kiihdytys::career

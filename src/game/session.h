#pragma once

#include <string_view>

#include "game/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::game {

// The screens of the flow. A screen draws itself from the record, polls, changes the record
// and returns the screen that runs next.
enum class ScreenId {
  start_up,
  garage_screen,
  completion_screen,
  appearance_shop,
  paint_screen,
  sponsor_screen,
  technology_screen,
  dealership_screen,
  drive_out,
};

std::string_view screen_name(ScreenId id);

// One run: the career record, the machine it plays on, and the screen now running.
struct Session {
  explicit Session(platform::Machine& m) : machine(m) {}

  GameState state;
  platform::Machine& machine;
  ScreenId screen = ScreenId::start_up;
};

}  // namespace kiihdytys::game

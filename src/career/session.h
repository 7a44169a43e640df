#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::career {

// The screens of the flow (career/screens.def). A screen draws itself from the record, polls,
// changes the record and returns the screen that runs next.
enum class ScreenId {
#define KIIHDYTYS_SCREEN(id) id,
#include "career/screens.def"
#undef KIIHDYTYS_SCREEN
};

// Every screen, in the order of ScreenId.
inline constexpr std::array kScreens = {
#define KIIHDYTYS_SCREEN(id) ScreenId::id,
#include "career/screens.def"
#undef KIIHDYTYS_SCREEN
};
inline constexpr std::size_t kScreenCount = kScreens.size();

// The screen's name as replays and the state's JSON write it: its name in the list.
std::string_view screen_name(ScreenId id);

// The long race's four roadside posts: zero when the program starts, and kept from one long
// race to the next.
struct RoadsidePosts {
  std::array<std::int16_t, 4> postX{};
  std::array<float, 4> postY{};
};

// The markers of the ladder and the race-type screen: they outlive a redraw of their screen.
struct EntryMarkers {
  std::int16_t ladderRow = 8;
  std::int16_t typeRow = 8;
};

struct Snapshot;

// One run: the career record, the machine it plays on, the screen now running, and the few
// values that outlive a screen without being part of the career.
struct Session {
  explicit Session(platform::Machine& m) : machine(m) {}

  GameState state;
  platform::Machine& machine;
  ScreenId screen = ScreenId::start_up;
  RoadsidePosts posts;
  EntryMarkers entry;
  // Handed each snapshot of the career as the game takes it (see career/snapshot.h); the
  // headless machine leaves it empty and nothing is kept.
  std::function<void(const Snapshot&)> keepCareer;
  // Told each screen as it begins to run (not again while it redraws itself); the page shows
  // that screen's guide. Empty elsewhere.
  std::function<void(ScreenId)> onScreen;
};

}  // namespace kiihdytys::career

#include "career/session.h"

#include <array>

namespace kiihdytys::career {
namespace {

// The screens' names, in the order of ScreenId, as replays and the state's JSON write them.
constexpr std::array<std::string_view, kScreenCount> kScreenNames = {
    "start_up",         "garage_screen",  "completion_screen", "appearance_shop",
    "paint_screen",     "sponsor_screen", "technology_screen", "dealership_screen",
    "drive_out",        "sale_screen",    "catalogue_screen",  "ladder_screen",
    "race_type_screen", "short_race",     "long_race",         "championship_screen",
};

}  // namespace

std::string_view screen_name(ScreenId id) {
  return kScreenNames[static_cast<std::size_t>(id)];
}

}  // namespace kiihdytys::career

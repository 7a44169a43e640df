/*
 * Names screens from a table expanded from the same list as ScreenId, so the id serves as index.
 */
#include "career/session.h"

#include <array>

namespace kiihdytys::career {
namespace {

constexpr std::array<std::string_view, kScreenCount> kScreenNames = {
#define KIIHDYTYS_SCREEN(id) #id,
#include "career/screens.def"
#undef KIIHDYTYS_SCREEN
};

}  // namespace

std::string_view screen_name(ScreenId id) {
  return kScreenNames[static_cast<std::size_t>(id)];
}

}  // namespace kiihdytys::career

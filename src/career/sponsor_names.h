#pragma once

#include <array>
#include <string_view>

namespace kiihdytys::career {

// The nineteen sponsors; sponsor number n (1..19, as the garage draws it) is entry n - 1. This
// is how the sponsor screen, and so sponsorName, writes them.
inline constexpr std::array<std::string_view, 19> sponsorNames = {
    "Mobil 1", "Pirelli",    "Good Year",   "Marlboro", "Shell",   "Mc Donalds", "Motor Up",
    "Neste",   "Ruutulippu", "Elf",         "Agip",     "West",    "Warsteiner", "+Battery+",
    "Nokia",   "Valvoline",  "BridgeStone", "Dunlop",   "Castrol",
};

// The same sponsors as the drag strip's billboard writes them: only number 14 differs,
// "+ Battery +".
inline constexpr std::array<std::string_view, 19> sponsorBillboardNames = [] {
  auto names = sponsorNames;
  names[13] = "+ Battery +";
  return names;
}();

}  // namespace kiihdytys::career

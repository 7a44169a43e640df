#include "career/state_fields.h"

#include <array>

namespace kiihdytys::career {
namespace {

const std::array kFields = {
    StateField{"playerName", &GameState::playerName},
    StateField{"money", &GameState::money},
    StateField{"fuel", &GameState::fuel},
    StateField{"carName", &GameState::carName},
    StateField{"carColor", &GameState::carColor},
    StateField{"rating", &GameState::rating},
    StateField{"engineLevel", &GameState::engineLevel},
    StateField{"gearboxLevel", &GameState::gearboxLevel},
    StateField{"carbLevel", &GameState::carbLevel},
    StateField{"exhaustLevel", &GameState::exhaustLevel},
    StateField{"turboLevel", &GameState::turboLevel},
    StateField{"coolerLevel", &GameState::coolerLevel},
    StateField{"headLevel", &GameState::headLevel},
    StateField{"camLevel", &GameState::camLevel},
    StateField{"weightCuts", &GameState::weightCuts},
    StateField{"tuneFlag1", &GameState::tuneFlag1},
    StateField{"tuneFlag2", &GameState::tuneFlag2},
    StateField{"tuneFlag3", &GameState::tuneFlag3},
    StateField{"tuneFlag4", &GameState::tuneFlag4},
    StateField{"tuneFlag5", &GameState::tuneFlag5},
    StateField{"tuneFlag6", &GameState::tuneFlag6},
    StateField{"bodyKit", &GameState::bodyKit},
    StateField{"frontLips", &GameState::frontLips},
    StateField{"tintedWindows", &GameState::tintedWindows},
    StateField{"sunroof", &GameState::sunroof},
    StateField{"doubleLights", &GameState::doubleLights},
    StateField{"windowSticker", &GameState::windowSticker},
    StateField{"airIntakes", &GameState::airIntakes},
    StateField{"stripes", &GameState::stripes},
    StateField{"sponsorPay", &GameState::sponsorPay},
    StateField{"sponsorName", &GameState::sponsorName},
    StateField{"sponsorBonus", &GameState::sponsorBonus},
    StateField{"longTitles", &GameState::longTitles},
    StateField{"shortTitles", &GameState::shortTitles},
    StateField{"rivalName", &GameState::rivalName},
    StateField{"stake", &GameState::stake},
    StateField{"rivalPace", &GameState::rivalPace},
    StateField{"markerY", &GameState::markerY},
    StateField{"cursorRow", &GameState::cursorRow},
    StateField{"cursorColumn", &GameState::cursorColumn},
    StateField{"carX", &GameState::carX},
    StateField{"carY", &GameState::carY},
    StateField{"figureX", &GameState::figureX},
    StateField{"figureY", &GameState::figureY},
    StateField{"rivalX", &GameState::rivalX},
    StateField{"rivalY", &GameState::rivalY},
    StateField{"rivalColor", &GameState::rivalColor},
    StateField{"rivalLook", &GameState::rivalLook},
    StateField{"promoText", &GameState::promoText},
};

}  // namespace

std::span<const StateField> state_fields() {
  return kFields;
}

const StateField* find_state_field(std::string_view name) {
  for (const StateField& f : kFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace kiihdytys::career

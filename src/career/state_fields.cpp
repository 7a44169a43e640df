/*
 * Maps the fields of the career record from their names to member pointers and, for some, the
 * range of values. One constant table holds it all: state_fields() gives a view of the whole table
 * and find_state_field() a single row, whose member pointer the caller applies to a GameState of
 * its own. Nothing here reads a record or enforces a range. A field count worked out at compile
 * time is checked against the table's length, so a field added to GameState alone stops the build.
 */
#include "career/state_fields.h"

#include <array>
#include <utility>

namespace kiihdytys::career {
namespace {

// The ranges: the part levels and body values as the shops sell them, a palette colour, a tank
// of at most 60 litres.
constexpr std::array kFields = {
    StateField{"playerName", &GameState::playerName},
    StateField{"money", &GameState::money},
    StateField{"fuel", &GameState::fuel, FieldRange{-32768, 60, false}},
    StateField{"carName", &GameState::carName},
    StateField{"carColor", &GameState::carColor, FieldRange{0, 15}},
    StateField{"rating", &GameState::rating},
    StateField{"engineLevel", &GameState::engineLevel, FieldRange{0, 9}},
    StateField{"gearboxLevel", &GameState::gearboxLevel, FieldRange{0, 8}},
    StateField{"carbLevel", &GameState::carbLevel, FieldRange{0, 10}},
    StateField{"exhaustLevel", &GameState::exhaustLevel, FieldRange{0, 10}},
    StateField{"turboLevel", &GameState::turboLevel, FieldRange{0, 7}},
    StateField{"coolerLevel", &GameState::coolerLevel, FieldRange{0, 4}},
    StateField{"headLevel", &GameState::headLevel, FieldRange{0, 5}},
    StateField{"camLevel", &GameState::camLevel, FieldRange{0, 5}},
    StateField{"weightCuts", &GameState::weightCuts, FieldRange{0, 5}},
    StateField{"tuneFlag1", &GameState::tuneFlag1, FieldRange{0, 1}},
    StateField{"tuneFlag2", &GameState::tuneFlag2, FieldRange{0, 1}},
    StateField{"tuneFlag3", &GameState::tuneFlag3, FieldRange{0, 1}},
    StateField{"tuneFlag4", &GameState::tuneFlag4, FieldRange{0, 1}},
    StateField{"tuneFlag5", &GameState::tuneFlag5, FieldRange{0, 1}},
    StateField{"tuneFlag6", &GameState::tuneFlag6, FieldRange{0, 2}},
    StateField{"bodyKit", &GameState::bodyKit, FieldRange{0, 5}},
    StateField{"frontLips", &GameState::frontLips, FieldRange{0, 2}},
    StateField{"tintedWindows", &GameState::tintedWindows, FieldRange{0, 1}},
    StateField{"sunroof", &GameState::sunroof, FieldRange{0, 1}},
    StateField{"doubleLights", &GameState::doubleLights, FieldRange{0, 1}},
    StateField{"windowSticker", &GameState::windowSticker, FieldRange{0, 1}},
    StateField{"airIntakes", &GameState::airIntakes, FieldRange{0, 2}},
    StateField{"stripes", &GameState::stripes, FieldRange{0, 1}},
    StateField{"sponsorPay", &GameState::sponsorPay, FieldRange{0, 32767}},
    StateField{"sponsorName", &GameState::sponsorName},
    StateField{"sponsorBonus", &GameState::sponsorBonus},
    StateField{"longTitles", &GameState::longTitles, FieldRange{0, 32767}},
    StateField{"shortTitles", &GameState::shortTitles, FieldRange{0, 32767}},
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

// Stands for any field in an aggregate initialization: the record takes as many of them as it
// has fields.
struct AnyField {
  // T is deduced from the member being initialized, so the same type fits a std::int16_t, a float
  // or a Text.
  template <typename T>
  operator T() const;  // only named, in unevaluated initializations
};

// Counts the members of Record by trying longer and longer initializer lists: for a struct of
// three fields, lists of one, two and three compile, four do not, and the answer is 3. Record must
// stay an aggregate, since with a constructor of its own the braces would call that instead. A
// built-in array member would count once per element.
template <typename Record, typename... Fields>
consteval std::size_t field_count() {
  // The test depends on the template's parameters, so a list that is too long makes it false
  // instead of failing the build.
  if constexpr (requires { Record{std::declval<Fields>()..., std::declval<AnyField>()}; }) {
    return field_count<Record, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}

// A field left out of the table would go unsaved in kept careers and unseen by replays.
static_assert(field_count<GameState>() == kFields.size(),
              "every field of GameState needs its row in kFields");

}  // namespace

std::span<const StateField> state_fields() {
  return kFields;
}

// Walks the table from the top and compares whole names, case included. The row returned belongs
// to the table and stays valid for the whole run; an unknown name gives null, so check before
// using it.
const StateField* find_state_field(std::string_view name) {
  for (const StateField& f : kFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace kiihdytys::career

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "career/game_state.h"
#include "platform/palette.h"

namespace kiihdytys::shops {

// The record's field that a page line changes: the mechanical levels are reals holding whole
// numbers, the gearbox and the tuning flags integers; a line that only takes money has none.
using PartField =
    std::variant<std::monostate, float career::GameState::*, std::int16_t career::GameState::*>;

// What a line does once the money test has passed.
enum class Effect {
  set_level,     // the field becomes `level` whatever it was, so a weaker part lowers it
  fit_once,      // only while the field is 0: it becomes `level`
  raise_to_cap,  // only while the field is below `level`: it goes up by one
  payment_only,  // nothing but the payment and the tone
};

struct PageItem {
  std::string_view text;
  std::int16_t needsMoreThan;  // money must be strictly greater
  std::int16_t charged;
  PartField field;
  Effect effect;
  std::int16_t level;  // the level set, or the cap of raise_to_cap
};

// One page of the technology department: a used-parts catalogue or a tuning page. Items stand
// on rows 8, 9, ... and the exit line on the row after the last.
struct Page {
  std::string_view title;  // colour 11, row 5, column 22
  platform::Color color;   // the money line and the items
  std::span<const PageItem> items;
  std::string_view exitText;
  platform::Color exitColor;
  int departmentRow;  // the department's line that opens the page

  int exit_row() const { return kFirstRow + static_cast<int>(items.size()); }
  static constexpr int kFirstRow = 8;
};

// The eight pages, in the order of the department's rows.
std::span<const Page> pages();

// The page that the department's line `row` opens, or nullptr for the lines that open none.
const Page* page_for_row(int row);

// Whether the item can be bought with the record as it is: enough money and, for the tuning
// lines, a flag not yet owned or a level below its cap.
bool can_buy(const PageItem& item, const career::GameState& g);

// Takes the charge and applies the effect; call only when can_buy holds.
void buy(const PageItem& item, career::GameState& g);

}  // namespace kiihdytys::shops

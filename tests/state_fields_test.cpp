// The record's field table: the build counts its rows against the record's fields; here each
// row is a field of its own, in the record's order, found by its own name.
#include "career/state_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <variant>

namespace kiihdytys::career {
namespace {

std::ptrdiff_t offset_of(const GameState& g, const StateField& f) {
  const auto* base = reinterpret_cast<const std::byte*>(&g);
  return std::visit(
      [&](auto member) { return reinterpret_cast<const std::byte*>(&(g.*member)) - base; },
      f.member);
}

TEST(StateFields, EachRowIsAFieldOfItsOwnInTheRecordsOrder) {
  const GameState g;
  std::ptrdiff_t last = -1;
  for (const StateField& f : state_fields()) {
    const std::ptrdiff_t at = offset_of(g, f);
    EXPECT_GT(at, last) << f.name << " is not after the row before it";
    last = at;
    EXPECT_EQ(find_state_field(f.name), &f) << f.name << " names another row too";
  }
}

}  // namespace
}  // namespace kiihdytys::career

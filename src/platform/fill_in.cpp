/*
 * Fills and counts the "{}" blanks of a message pattern; both functions scan left to right without
 * overlap, so they agree on the number.
 */
#include "platform/fill_in.h"

namespace kiihdytys::platform {

namespace {
constexpr std::string_view kBlank = "{}";
}

std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (;;) {
    const auto blank = pattern.find(kBlank);
    // Only the pattern is searched, so a "{}" inside a value is copied as it stands.
    out += pattern.substr(0, blank);
    if (blank == std::string_view::npos) return out;
    if (next != values.end()) out += *next++;
    pattern.remove_prefix(blank + kBlank.size());
  }
}

int blanks_in(std::string_view pattern) {
  int count = 0;
  for (auto at = pattern.find(kBlank); at != std::string_view::npos;
       at = pattern.find(kBlank, at + kBlank.size())) {
    ++count;
  }
  return count;
}

}  // namespace kiihdytys::platform

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kiihdytys::platform {

// A message pattern with its blanks filled: each "{}" takes the next of `values` in turn; a
// blank left over stays empty, a value left over is dropped.
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values);

// How many blanks a pattern has.
int blanks_in(std::string_view pattern);

}  // namespace kiihdytys::platform

#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace kiihdytys::app {

// How a program of the port stops early: its exit status and what the user sees, one line for
// a fault (or the whole help), on stdout for status 0 and on stderr otherwise.
struct Stop {
  int status = 0;
  std::string text;
};

// Prints the stop's text, ending its last line, and gives its exit status.
inline int report(const Stop& stop) {
  std::FILE* to = stop.status == 0 ? stdout : stderr;
  std::fputs(stop.text.c_str(), to);
  if (!stop.text.empty() && stop.text.back() != '\n') std::fputc('\n', to);
  return stop.status;
}

// A value to go on with, or the stop that takes its place.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a result
  Result(Stop stop) : stop_(std::move(stop)) {}  // NOLINT: and so is a stop
  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Only when there is no value.
  const Stop& stop() const { return stop_; }

 private:
  std::optional<T> value_;
  Stop stop_;
};

}  // namespace kiihdytys::app

#pragma once

#include <deque>
#include <functional>

#include "platform/machine.h"

namespace kiihdytys::platform {

// Thrown by the headless backend when the game asks for a key and none is left to give, or when
// game time passes the limit: the point where a test takes over.
struct OutOfInput {};
struct TimeLimitReached {};

// The machine without devices: it never sleeps, shows nothing and plays nothing, but keeps
// every effect the game relies on (time passing, random draws, the key buffer). Keys queued
// with feed() enter the buffer one at a time, each when the game polls with an empty buffer.
class HeadlessBackend : public Backend {
 public:
  void feed(std::string_view key) { pending_.emplace_back(key); }
  void feed_text(std::string_view cp437);
  bool has_pending() const { return !pending_.empty(); }

  // What happens when the game polls with an empty buffer and nothing is pending; by default
  // OutOfInput is thrown.
  std::function<void(Machine&)> onIdle;
  // Game time after which TimeLimitReached is thrown at the next wait point (0: no limit).
  Nanos timeLimit = 0;

  void wait_point(Machine& machine, WaitKind kind) override;

 private:
  std::deque<Text> pending_;
};

}  // namespace kiihdytys::platform

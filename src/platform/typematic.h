#pragma once

#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// The PC keyboard's own key repeat, for the desktop and the page alike, whatever the desktop's
// own repeat is set to (its repeat events are ignored). A key held down repeats after 500 ms,
// then 10.9 times a second; only the key pressed last repeats. A repeat enters the buffer only
// while no earlier repeat of the same key waits there unread, and a key released takes its
// unread repeats with it: so a held key never runs on after its release behind a slow screen,
// while every key pressed still counts. Times are game time at the wait points, so the repeats
// follow from the times keys went down and up alone.
class Typematic {
 public:
  static constexpr Nanos kDelay = 500 * kNanosPerMs;
  static constexpr Nanos kInterval = kNanosPerSecond * 10 / 109;

  // A key went down: it enters the buffer (unless the buffer is full) and repeats while held.
  // `id` names the physical key (0 or more), `key` what it gives the game.
  void press(KeyBuffer& keys, int id, std::string_view key, Nanos now);
  // A key came up: it stops repeating and its unread repeats leave the buffer.
  void release(KeyBuffer& keys, int id);
  // Every key came up (the window or the page lost the keyboard).
  void release_all(KeyBuffer& keys);
  // At a wait point: the repeat that has come due, if any.
  void tick(KeyBuffer& keys, Nanos now);

  bool repeating() const { return repeating_ >= 0; }

 private:
  std::vector<int> down_;  // the keys held, each with repeats that may wait unread
  int repeating_ = -1;
  Text repeatKey_;
  Nanos next_ = 0;
};

}  // namespace kiihdytys::platform

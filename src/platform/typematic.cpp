/*
 * Turns key presses and releases into buffered keys plus timed repeats: press arms one repeat
 * deadline, tick serves it, and release or release_all disarms it.
 */
#include "platform/typematic.h"

#include <algorithm>

namespace kiihdytys::platform {

void Typematic::press(KeyBuffer& keys, int id, std::string_view key, Nanos now) {
  keys.push(key);
  // A negative id would clash with -1, which means nothing repeats.
  if (key.empty() || id < 0) return;
  // Listed once even if pressed twice, since release erases a single entry.
  if (std::find(down_.begin(), down_.end(), id) == down_.end()) down_.push_back(id);
  repeating_ = id;
  repeatKey_ = Text(key);
  next_ = now + kDelay;
}

void Typematic::release(KeyBuffer& keys, int id) {
  const auto it = std::find(down_.begin(), down_.end(), id);
  if (it == down_.end()) return;
  down_.erase(it);
  keys.drop_repeats(id);
  // Releasing another key leaves the repeat running; releasing this one does not resume a key
  // still held.
  if (id == repeating_) repeating_ = -1;
}

void Typematic::release_all(KeyBuffer& keys) {
  for (int id : down_) keys.drop_repeats(id);
  down_.clear();
  repeating_ = -1;
}

void Typematic::tick(KeyBuffer& keys, Nanos now) {
  if (repeating_ < 0 || now < next_) return;
  if (!keys.holds_repeat(repeating_)) keys.push_repeat(repeatKey_, repeating_);
  // Repeats missed while the game was busy are not made up for: one waits at most.
  next_ += ((now - next_) / kInterval + 1) * kInterval;
}

}  // namespace kiihdytys::platform

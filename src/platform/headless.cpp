/*
 * Feeds queued keys to the game one per empty poll, then falls back to onIdle or ends the run by
 * throwing.
 */
#include "platform/headless.h"

namespace kiihdytys::platform {

void HeadlessBackend::feed_text(std::string_view cp437) {
  for (char ch : cp437) pending_.emplace_back(1, ch);
}

void HeadlessBackend::wait_point(Machine& machine, WaitKind kind) {
  // Checked before the early return, so it also stops counted loops and tones.
  if (timeLimit > 0 && machine.now() > timeLimit) throw TimeLimitReached{};
  if (kind != WaitKind::Poll || !machine.keys().empty()) return;
  if (!pending_.empty()) {
    machine.keys().push(pending_.front());
    pending_.pop_front();
  } else if (onIdle) {
    onIdle(machine);
  } else {
    throw OutOfInput{};
  }
}

}  // namespace kiihdytys::platform

// Looks at an empty keyboard that a backend has declared quiet go by in one step: the clock,
// the poll count, the random generator and the key found must come out as the plain loop of
// single looks leaves them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/costs.h"
#include "platform/machine.h"
#include "platform/random.h"

namespace kiihdytys::platform {
namespace {

TEST(IdlePolls, SkippingDrawsIsDrawingThem) {
  const std::uint64_t counts[] = {0, 1, 2, 3, 7, 64, 1000, 123457, (1u << 24) + 5};
  for (std::uint64_t count : counts) {
    Random skipped, drawn;
    drawn.next();
    skipped.next();  // from a state other than the seed
    skipped.skip(count);
    for (std::uint64_t i = 0; i < count; ++i) drawn.next();
    EXPECT_EQ(skipped.state(), drawn.state()) << count;
    EXPECT_EQ(skipped.draws(), drawn.draws()) << count;
  }
}

// Hands in a key at the first look at or after `keyAt`; the quiet one says so beforehand.
class KeyLater : public Backend {
 public:
  KeyLater(Nanos keyAt, bool quiet) : keyAt_(keyAt), quiet_(quiet) {}
  int calls = 0;
  void wait_point(Machine& m, WaitKind kind) override {
    if (quiet_ && ++calls == 1) m.quiet_polls_until(keyAt_);
    if (kind != WaitKind::Poll) return;
    if (m.now() >= keyAt_ && !given_) {
      m.keys().push("x");
      given_ = true;
    }
  }

 private:
  Nanos keyAt_;
  bool quiet_;
  bool given_ = false;
};

TEST(IdlePolls, AQuietRunOfLooksEndsAsTheLoopOfSingleLooks) {
  constexpr Nanos kPoll = costs::kPoll;
  // The looks come at start + k polls: a key before the first, on one, just before and after
  // one, and far off.
  constexpr Nanos kStart = 3 * costs::kCount;
  const Nanos keyAts[] = {0,
                          kStart + 1,
                          kStart + kPoll - 1,
                          kStart + kPoll,
                          kStart + kPoll + 1,
                          kStart + 2 * kPoll,
                          kStart + 3 * kPoll,
                          kStart + 3 * kPoll + 1,
                          kStart + 1000 * kPoll - 1,
                          kStart + 1000 * kPoll,
                          987654321};
  for (int draws : {0, 1, 3}) {
    for (Nanos keyAt : keyAts) {
      SCOPED_TRACE(::testing::Message() << "draws " << draws << ", key at " << keyAt);
      KeyLater plainBackend(keyAt, false), quietBackend(keyAt, true);
      Machine plain(plainBackend), quiet(quietBackend);
      // A wait point first, where the quiet one declares its quiet.
      plain.busy_wait(3);
      quiet.busy_wait(3);
      Text key;
      for (;;) {
        key = plain.poll_key();
        if (!key.empty()) break;
        for (int i = 0; i < draws; ++i) plain.random_unit();
      }
      EXPECT_EQ(quiet.poll_until_key(draws), key);
      EXPECT_EQ(quiet.now(), plain.now());
      EXPECT_EQ(quiet.polls(), plain.polls());
      EXPECT_EQ(quiet.random().state(), plain.random().state());
      EXPECT_EQ(quiet.random().draws(), plain.random().draws());
      if (keyAt > 2 * kPoll) {
        EXPECT_LT(quietBackend.calls, 5) << "the quiet looks are no wait points";
      }
    }
  }
}

}  // namespace
}  // namespace kiihdytys::platform

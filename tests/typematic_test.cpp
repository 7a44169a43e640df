// Held keys as on a PC: the keyboard's own repeat, 500 ms and then 10.9 a second, with at most
// one repeat of a key waiting unread and a released key's repeats gone; played on the headless
// machine with keys going down and up at given game times.
#include "platform/typematic.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "career/session.h"
#include "flow/flow.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace kiihdytys::platform {
namespace {

using career::ScreenId;

constexpr Nanos kMs = kNanosPerMs;

TEST(KeyBuffer, DroppingAKeysRepeatsKeepsThePressesInOrder) {
  KeyBuffer keys;
  keys.push("a");
  keys.push_repeat(kKeyDown, 7);
  keys.push("b");
  keys.push_repeat(kKeyUp, 3);
  keys.push_repeat(kKeyDown, 7);
  EXPECT_TRUE(keys.holds_repeat(7));
  keys.drop_repeats(7);
  EXPECT_FALSE(keys.holds_repeat(7));
  EXPECT_TRUE(keys.holds_repeat(3));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys.pop(), "a");
  EXPECT_EQ(keys.pop(), "b");
  EXPECT_EQ(keys.pop(), kKeyUp);
  // The same after the ring has wrapped round.
  for (int i = 0; i < 12; ++i) keys.push("x");
  for (int i = 0; i < 10; ++i) keys.pop();
  keys.push_repeat(kKeyDown, 1);
  keys.push("y");
  keys.push_repeat(kKeyDown, 1);
  keys.push("z");
  keys.drop_repeats(1);
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys.pop(), "x");
  EXPECT_EQ(keys.pop(), "x");
  EXPECT_EQ(keys.pop(), "y");
  EXPECT_EQ(keys.pop(), "z");
}

TEST(Typematic, RepeatsAfterHalfASecondThenTenPointNineASecondOneUnreadAtATime) {
  KeyBuffer keys;
  Typematic t;
  t.press(keys, 5, kKeyDown, 0);
  EXPECT_EQ(keys.pop(), kKeyDown);
  // What the buffer holds after the repeat's look at each game time, read or left unread.
  struct Look {
    Nanos at;
    std::size_t held;
    bool read;
  };
  const Look looks[] = {
      {499 * kMs, 0, true},  {500 * kMs, 1, true}, {591 * kMs, 0, true},
      {592 * kMs, 1, false},  // left unread
      {900 * kMs, 1, false},  // the repeats due meanwhile do not pile up behind it
      {901 * kMs, 1, true},  {958 * kMs, 0, true}, {959 * kMs, 1, true},
  };
  for (const Look& l : looks) {
    t.tick(keys, l.at);
    EXPECT_EQ(keys.size(), l.held) << l.at / kMs << " ms";
    if (l.read) keys.clear();
  }
  // Another key pressed takes the repeat over; letting go of it ends the repeating, even with
  // the first still down.
  t.press(keys, 6, "a", 1000 * kMs);
  EXPECT_EQ(keys.pop(), "a");
  t.tick(keys, 1500 * kMs);
  EXPECT_EQ(keys.pop(), "a");
  t.release(keys, 6);
  t.tick(keys, 3000 * kMs);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(t.repeating());
}

TEST(Typematic, ReleasingAKeyTakesItsUnreadRepeatsButNeverAPress) {
  KeyBuffer keys;
  Typematic t;
  t.press(keys, 1, kKeyDown, 0);
  t.tick(keys, 500 * kMs);
  t.press(keys, 2, kKeySpace, 510 * kMs);
  t.press(keys, 1, kKeyDown, 520 * kMs);  // pressed again without a release between
  ASSERT_EQ(keys.size(), 4u);
  t.release(keys, 1);
  EXPECT_EQ(keys.pop(), kKeyDown);
  EXPECT_EQ(keys.pop(), kKeySpace);
  EXPECT_EQ(keys.pop(), kKeyDown);
  EXPECT_TRUE(keys.empty());
  // The window losing the keyboard lets go of every key.
  t.press(keys, 3, kKeyUp, 1000 * kMs);
  t.tick(keys, 1500 * kMs);
  t.release_all(keys);
  EXPECT_EQ(keys.pop(), kKeyUp);
  EXPECT_TRUE(keys.empty());
  t.tick(keys, 5000 * kMs);
  EXPECT_TRUE(keys.empty());
}

struct Done {};

// The player's hands on a headless keyboard: keys go down and up at game times set from the
// first idle look at the keyboard, and the keyboard repeats held keys between. Each change of
// the watched number (a cursor row) is noted with its game time.
class Hands : public Backend {
 public:
  struct Change {
    Nanos at;
    bool down;
    int id;
    Text key;
  };
  std::function<std::vector<Change>()> plan;  // times from the first idle look
  std::function<int()> watch;
  Nanos runFor = 0;  // after the first idle look
  std::vector<Nanos> steps;

  void wait_point(Machine& m, WaitKind kind) override {
    if (start_ < 0 && kind == WaitKind::Poll && m.keys().empty()) {
      start_ = m.now();
      for (Change c : plan()) {
        c.at += start_;
        changes_.push_back(c);
      }
      last_ = watch();
    }
    if (start_ < 0) return;
    while (!changes_.empty() && changes_.front().at <= m.now()) {
      const Change& c = changes_.front();
      if (c.down) {
        typematic_.press(m.keys(), c.id, c.key, m.now());
      } else {
        typematic_.release(m.keys(), c.id);
      }
      changes_.pop_front();
    }
    typematic_.tick(m.keys(), m.now());
    if (const int now = watch(); now != last_) {
      steps.push_back(m.now() - start_);
      last_ = now;
    }
    if (m.now() - start_ > runFor) throw Done{};
  }

 private:
  Typematic typematic_;
  std::deque<Change> changes_;
  Nanos start_ = -1;
  int last_ = 0;
};

struct HeldCase {
  const char* what;
  ScreenId screen;
  Nanos heldFor;
  int most;  // rows the cursor can go before the end of its list
};

// Holds Down on a screen and lets go; runs on for a second after.
std::vector<Nanos> hold_down(const HeldCase& c) {
  Hands hands;
  Machine machine(hands);
  career::Session s(machine);
  career::GameState& g = s.state;
  g.playerName = "Testi";
  g.money = 9000;
  g.cursorRow = 2;
  g.cursorColumn = 2;
  s.entry.ladderRow = 8;
  const int id = 80;
  hands.plan = [&] {
    return std::vector<Hands::Change>{{0, true, id, Text(kKeyDown)}, {c.heldFor, false, id, {}}};
  };
  hands.watch = [&] {
    if (c.screen == ScreenId::ladder_screen) return static_cast<int>(s.entry.ladderRow);
    return static_cast<int>(g.cursorRow);
  };
  hands.runFor = c.heldFor + kNanosPerSecond;
  s.screen = c.screen;
  EXPECT_THROW(flow::run_flow(s), Done);
  return hands.steps;
}

TEST(HeldKeys, AHeldDownStopsWithinOneStepOfItsRelease) {
  // The ladder's list is short: its hold stops before the cursor reaches the end.
  const HeldCase cases[] = {
      {"the dealership", ScreenId::dealership_screen, 2 * kNanosPerSecond, 21},
      {"the ladder", ScreenId::ladder_screen, 1200 * kMs, 13},
  };
  for (const HeldCase& c : cases) {
    const std::vector<Nanos> steps = hold_down(c);
    for (Nanos at : steps) std::printf("%s %.1f\n", c.what, static_cast<double>(at) / 1e6);
    // The press, and a repeat 500 ms on and every 91.7 ms after, each taken as it comes.
    const int repeats =
        static_cast<int>((c.heldFor - Typematic::kDelay) / Typematic::kInterval) + 1;
    std::size_t after = 0;
    for (Nanos at : steps) after += at > c.heldFor ? 1 : 0;
    EXPECT_LE(after, 1u) << c.what << ": steps after the release";
    EXPECT_GE(static_cast<int>(steps.size()), repeats - 2) << c.what;
    EXPECT_LE(static_cast<int>(steps.size()), repeats + 1) << c.what;
    EXPECT_LT(static_cast<int>(steps.size()), c.most) << c.what << ": the end of the list";
    ASSERT_FALSE(steps.empty()) << c.what;
    EXPECT_LT(steps.front(), 100 * kMs) << c.what << ": the press itself at once";
  }
}

TEST(HeldKeys, QuickPressesAreNeverDropped) {
  // Ten presses of Down 40 ms apart, each let go after 20 ms: faster than the dealership
  // redraws, so they wait in the buffer, and every one moves the cursor.
  Hands hands;
  Machine machine(hands);
  career::Session s(machine);
  s.state.money = 9000;
  s.state.cursorRow = 2;
  s.state.cursorColumn = 2;
  hands.plan = [] {
    std::vector<Hands::Change> changes;
    for (int i = 0; i < 10; ++i) {
      changes.push_back({i * 40 * kMs, true, 80, Text(kKeyDown)});
      changes.push_back({i * 40 * kMs + 20 * kMs, false, 80, {}});
    }
    return changes;
  };
  hands.watch = [&] { return s.state.cursorRow; };
  hands.runFor = 3 * kNanosPerSecond;
  s.screen = ScreenId::dealership_screen;
  EXPECT_THROW(flow::run_flow(s), Done);
  EXPECT_EQ(s.state.cursorRow, 12);
  EXPECT_EQ(hands.steps.size(), 10u);
}

}  // namespace
}  // namespace kiihdytys::platform

// The keyboard as the player meets it: the name line whatever is typed into it, letters that
// arrive in pieces, the type-ahead buffer when keys come faster than the game takes them, and
// keys pressed while the game is busy.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/fixture.h"

namespace kiihdytys::testing {
namespace {

using career::ScreenId;
using platform::KeyBuffer;
using platform::Machine;
using platform::Text;
using platform::WaitKind;

// Hands the game batches of keys: each batch goes into the keyboard buffer at once, when the
// game looks at an empty buffer, as keys that came between two looks do (a paste, a fast
// typist). Keys beyond the buffer's fifteen are lost, as on the PC. With no batch left the run
// stops. `busy` sees every other wait point.
class Batches : public platform::Backend {
 public:
  std::deque<std::vector<Text>> batches;
  std::function<void(Machine&)> beforeBatch;
  std::function<void(Machine&, WaitKind)> busy;
  size_t dropped = 0;

  void add(std::vector<Text> batch) { batches.push_back(std::move(batch)); }
  void add_each(const Text& keys) {
    for (char ch : keys) batches.push_back({Text(1, ch)});
  }

  void wait_point(Machine& m, WaitKind kind) override {
    if (kind != WaitKind::Poll || !m.keys().empty()) {
      if (busy) busy(m, kind);
      return;
    }
    if (beforeBatch) beforeBatch(m);
    if (batches.empty()) throw platform::OutOfInput{};
    for (const Text& k : batches.front()) dropped += m.keys().push(k) ? 0u : 1u;
    batches.pop_front();
  }
};

ScreenId run(career::Session& s, ScreenId from) {
  s.screen = from;
  try {
    return flow::run_flow(s);
  } catch (const platform::OutOfInput&) {
    return s.screen;
  }
}

TEST(NameLine, WhateverIsTypedTheGameGoesOnAndShowsTheNameAsTyped) {
  const Text aes = "\x84\x94\x8E";  // ä ö Ä
  Text sixty;
  for (int i = 0; i < 20; ++i) sixty += aes;
  Text thousand;
  for (int i = 0; i < 1000; ++i) thousand += static_cast<char>('a' + i % 26);

  struct Case {
    const char* what;
    std::function<void(Batches&)> type;
    Text name;  // as the record keeps it
  };
  const Case cases[] = {
      {"nothing typed", [](Batches&) {}, "Pelaaja1"},
      {"a name", [](Batches& b) { b.add_each("Ville"); }, "Ville"},
      {"the row's full width", [&](Batches& b) { b.add_each(sixty); }, sixty},
      {"more than the row holds", [&](Batches& b) { b.add_each(sixty + "xyz"); }, sixty},
      {"the last letter of a full row corrected",
       [&](Batches& b) {
         b.add_each(sixty);
         b.add({Text(platform::kKeyBackspace)});
         b.add_each("q");
       },
       sixty.substr(0, 59) + "q"},
      {"1000 letters typed one by one", [&](Batches& b) { b.add_each(thousand); },
       thousand.substr(0, 60)},
      {"1000 letters pasted at once: the buffer keeps fifteen",
       [&](Batches& b) {
         std::vector<Text> paste;
         for (char ch : thousand) paste.emplace_back(1, ch);
         b.add(paste);
       },
       thousand.substr(0, 15)},
      {"control and cursor keys among the letters",
       [](Batches& b) {
         b.add({"M", "\t", "\x01", "\x7f", Text(platform::kKeyEsc), Text(platform::kKeyUp), "a",
                Text(platform::kKeyF1), Text(platform::kKeyLeft), "\x1f", "t", "t", "i"});
       },
       "Matti"},
      {"the other keys a PC sends, among the letters",
       [](Batches& b) {
         b.add({"K", Text(platform::kKeyTab), Text(platform::kKeyF2), Text(platform::kKeyF10), "a",
                Text(platform::kKeyHome), Text(platform::kKeyEnd), Text(platform::kKeyPgUp)});
         b.add({Text(platform::kKeyPgDn), "i", Text(platform::kKeyIns), Text(platform::kKeyDel),
                "s", Text(platform::kKeyBackspace), "s", "a"});
       },
       "Kaisa"},
      {"backspace on an empty line",
       [](Batches& b) {
         b.add({Text(platform::kKeyBackspace), Text(platform::kKeyBackspace), "O"});
       },
       "O"},
  };
  for (const Case& c : cases) {
    Batches backend;
    Machine machine(backend);
    career::Session s(machine);
    c.type(backend);
    std::string titleRow;
    backend.beforeBatch = [&](Machine& m) {
      if (!backend.batches.empty()) titleRow = row_text(m.screen(), 10);
    };
    backend.add({Text(platform::kKeyEnter)});
    EXPECT_EQ(run(s, ScreenId::start_up), ScreenId::garage_screen) << c.what;
    EXPECT_EQ(s.state.playerName, c.name) << c.what;
    // Typed on row 10 after the prompt; what did not fit in the row was not taken.
    std::string title = std::string(9, ' ') + "Pelaaja1:? " + (c.name == "Pelaaja1" ? "" : c.name);
    while (title.back() == ' ') title.pop_back();
    EXPECT_EQ(titleRow, title) << c.what;
    // In the garage from column 40 of the top row, running on at the start of the next.
    const std::string top = row_text(machine.screen(), 1);
    ASSERT_GE(top.size(), 39u) << c.what;
    EXPECT_EQ(top.substr(39), c.name.substr(0, 41)) << c.what;
    if (c.name.size() > 41) {
      EXPECT_EQ(row_text(machine.screen(), 2).substr(0, c.name.size() - 41), c.name.substr(41))
          << c.what;
    }
  }
}

TEST(NameLine, LettersInPiecesAreJoinedAndThoseTheCodePageLacksDropped) {
  struct Case {
    std::vector<std::string> pieces;  // UTF-8 as the window system hands it over
    Text text;                        // code page 437
  };
  const Case cases[] = {
      {{"M", "\xC3", "\xA4", "ki"}, "M\x84ki"},                  // ä split in two
      {{"\xE2", "\x96", "\x91!"}, "\xB0!"},                      // a three-byte shade, in three
      {{"a\xF0\x9F", "\x98\x80", "b"}, "ab"},                    // an emoji in two: dropped whole
      {{"\xC3", "x"}, "x"},                                      // a lead byte that is never ended
      {{"€", "ř", "日本", "J\xC3\xB6r\xC3\xB6"}, "J\x94r\x94"},  // no euro, no ř, no kanji
      {{"\x80\x80", "\xBFz"}, "z"},                              // stray continuation bytes
      {{"a\tb\x01",
        "\x7f"
        "c"},
       "abc"},  // control characters
  };
  for (const Case& c : cases) {
    platform::Utf8Pieces pieces;
    Text out;
    for (const std::string& p : c.pieces) out += pieces.take(p);
    EXPECT_EQ(out, c.text) << ::testing::PrintToString(c.pieces);
  }
}

// A Fiat on the races' entry, ready to drive out.
void ready_to_race(career::GameState& g) {
  testing::fit_fiat(g);
  g.money = 3000;
  g.markerY = 135;
}

TEST(KeyBuffer, KeysPressedDuringTheDriveOutWaitForTheLadderAndTheSixteenthIsLost) {
  Batches backend;
  Machine machine(backend);
  career::Session s(machine);
  ready_to_race(s.state);
  backend.add({Text(platform::kKeySpace)});
  bool pressed = false;
  size_t waitingAtLadder = 0;
  backend.busy = [&](Machine& m, WaitKind kind) {
    if (s.screen == ScreenId::drive_out && kind == WaitKind::Count && s.state.carY > 100 &&
        !pressed) {
      pressed = true;
      for (int i = 0; i < 3; ++i) m.keys().push(platform::kKeyDown);
      for (char ch : std::string("abcdefghijklmnopq")) backend.dropped += !m.keys().push({&ch, 1});
    }
    if (s.screen == ScreenId::ladder_screen && waitingAtLadder == 0) {
      waitingAtLadder = m.keys().size();
    }
  };
  EXPECT_EQ(run(s, ScreenId::garage_screen), ScreenId::ladder_screen);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(backend.dropped, 20u - KeyBuffer::kCapacity);
  EXPECT_EQ(waitingAtLadder, KeyBuffer::kCapacity) << "nothing was taken during the drive-out";
  EXPECT_EQ(s.entry.ladderRow, 11) << "the three Downs came first, in order";
}

TEST(KeyBuffer, AKeyPressedDuringTheRaceClosesItsResult) {
  Batches backend;
  Machine machine(backend);
  career::Session s(machine);
  ready_to_race(s.state);
  // The best car against the last driver: a sure win.
  s.state.engineLevel = 9;
  s.state.gearboxLevel = 8;
  s.state.carbLevel = 10;
  s.state.turboLevel = 7;
  s.state.rivalName = "Mutkalan Veera";
  s.state.stake = 50;
  s.state.rivalPace = 0.2f;
  s.state.rating = 1.5f;
  bool ready = false, started = false, pressedInRace = false;
  std::size_t pollsAfterRaceKey = 0;
  backend.busy = [&](Machine& m, WaitKind kind) {
    // The race proper polls nothing: keys wait.
    if (started && !pressedInRace && kind == WaitKind::Count && s.state.carY > 30) {
      pressedInRace = true;
      m.keys().push("x");
    }
  };
  // The ready key once the strip is drawn, then the start once the first light is green.
  backend.beforeBatch = [&](Machine& m) {
    if (pressedInRace) {
      ++pollsAfterRaceKey;
    } else if (!ready) {
      ready = true;
      backend.add({" "});
    } else if (!started && m.screen().pixel(8 * 33, 40) == 2) {
      started = true;
      backend.add({" "});
    } else {
      backend.add({});
    }
  };
  EXPECT_EQ(run(s, ScreenId::short_race), ScreenId::garage_screen);
  EXPECT_TRUE(pressedInRace);
  EXPECT_EQ(s.state.promoText, "x") << "the key from the race closed the result";
  EXPECT_EQ(s.state.money, 3050);
  EXPECT_EQ(pollsAfterRaceKey, 1u) << "the garage was the next to wait for a key";
}

}  // namespace
}  // namespace kiihdytys::testing

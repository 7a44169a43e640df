// Recordings of play: every change to the key buffer at its wait point, and nothing else, plays
// a session again to the same record and the same picture; a bad recording is named and refused.
#include "app/recording/recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/replay/replay.h"
#include "career/snapshot.h"
#include "platform/keys.h"
#include "platform/typematic.h"
#include "support/monkey.h"
#include "support/replays.h"

namespace kiihdytys::recording {
namespace {

using platform::Framebuffer;

std::string replay_text(const char* name) {
  return testing::read_text(std::string(KIIHDYTYS_TEST_DIR) + "/replays/" + name);
}

// A script played with a recorder on its keys; the recording ends where the script stopped the
// game, unless the game ended by itself.
struct Recorded {
  replay::Outcome outcome;
  Framebuffer screen{};
  std::string recording;
  std::optional<career::Snapshot> lastSnapshot;
};

// Takes the last picture, and ends the recording where the script stopped the game.
struct Watch : replay::Observer {
  Recorded* out = nullptr;
  std::optional<Recorder>* recorder = nullptr;
  void finished(const career::Session& s) override {
    out->screen = s.machine.screen().pixels();
    if (*recorder && !s.machine.ended()) (*recorder)->end();
  }
};

Recorded play(const std::string& text, bool record,
              const std::optional<keeping::KeptCareer>& from = std::nullopt,
              Watch* hands = nullptr) {
  Recorded r;
  std::string error;
  const auto script = replay::parse_script(text, error);
  EXPECT_TRUE(script) << error;
  if (!script) return r;
  std::optional<Recorder> recorder;
  Watch fallback;
  Watch& watch = hands ? *hands : fallback;
  watch.out = &r;
  watch.recorder = &recorder;
  r.outcome = replay::run_script(
      *script, &watch, {}, [&r](const career::Snapshot& k) { r.lastSnapshot = k; },
      [&](platform::Machine& m) {
        if (!record) return;
        recorder.emplace(m, from);
        m.keys().observe(&*recorder);
      });
  if (recorder) r.recording = recorder->text();
  return r;
}

// The recording of a session, played as a script, ends as the session did.
void expect_plays_back(const Recorded& original, const std::string& what) {
  ASSERT_EQ(original.outcome.exitStatus, 0) << what << ": " << original.outcome.error;
  const Recorded again = play(original.recording, false);
  ASSERT_EQ(again.outcome.exitStatus, 0) << what << ": " << again.outcome.error;
  EXPECT_EQ(again.outcome.stateJson, original.outcome.stateJson) << what;
  EXPECT_TRUE(again.screen == original.screen) << what << ": the last picture differs";
}

TEST(Recording, EventLinesReadBackAsWritten) {
  const std::string lines[] = {
      "at 0.000000000 poll key Space",
      "at 2.031250000 poll key a",
      "at 2.031250000 count+2 key \xc3\xa4",  // an ä typed
      "at 12.500000001 count repeat Down 81",
      "at 3601.999999999 tone release 81 3",
      "at 7.000000000 poll key 0x01",
      "at 7.000000000 poll+1 key 0x0045",
      "at 9.000000000 poll end",
  };
  for (const std::string& line : lines) {
    std::string why;
    const auto e = parse_event(std::string_view(line).substr(3), why);
    ASSERT_TRUE(e) << line << ": " << why;
    EXPECT_EQ(format_event(*e), line);
  }
}

TEST(Recording, EveryKeyTheBufferTakesHasANameThatReadsBack) {
  for (int byte = 1; byte < 256; ++byte) {
    const platform::Text key(1, static_cast<char>(byte));
    EXPECT_EQ(key_from_name(key_name(key)), key) << byte;
    const platform::Text extended{'\0', static_cast<char>(byte)};
    EXPECT_EQ(key_from_name(key_name(extended)), extended) << byte;
  }
}

// Sessions of every kind, played with their keys pressed as a person or a monkey would: the
// recording holds all it takes to play them again.
TEST(Recording, ReplayScriptsPlayBackFromTheirRecordings) {
  for (const char* name : {"typical_run.txt", "long_race.txt", "buy_and_sell.txt",
                           "championship.txt", "shops_pages.txt", "engine_failure.txt"}) {
    const std::string text = replay_text(name);
    if (text.find("\nset ") != std::string::npos || text.starts_with("set ")) continue;
    expect_plays_back(play(text, true), name);
  }
}

TEST(Recording, MonkeySessionsPlayBackToTheMonkeysRecord) {
  int played = 0;
  for (std::uint64_t seed = 1; played < 4 && seed < 40; ++seed) {
    const testing::MonkeyScript script = testing::monkey_script(seed, 150);
    const std::string text = script.text();
    // A set line changes the record outside the keyboard; a recording holds keys only.
    if (text.find("set ") != std::string::npos) continue;
    const Recorded original = play(text, true);
    expect_plays_back(original, "monkey seed " + std::to_string(seed));
    ++played;
  }
  EXPECT_EQ(played, 4);
}

// The fuzzer's careers, read from bytes, are recorded and played back as it plays them.
TEST(Recording, FuzzedCareersPlayBackFromTheirRecordings) {
  int played = 0;
  for (std::uint8_t seed = 1; seed < 40; ++seed) {
    std::vector<std::uint8_t> bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>((i * 37u + seed * 101u) % 255u);
    }
    const testing::MonkeyRun run = testing::run_monkey(testing::script_from_bytes(bytes), {}, true);
    ASSERT_FALSE(run.fault) << run.fault->what;
    if (run.recording.empty()) continue;
    const testing::MonkeyRun again = testing::play_recording(run.recording);
    ASSERT_FALSE(again.fault) << again.fault->what;
    EXPECT_EQ(again.stateJson, run.stateJson) << int{seed};
    ++played;
  }
  EXPECT_GE(played, 10);
}

// A session that went on with a kept career carries that career whole, and plays from it.
TEST(Recording, ACareerTakenUpIsEmbeddedWhole) {
  const std::string setUp = replay_text("typical_run.txt");
  const Recorded first = play(setUp, false);
  ASSERT_TRUE(first.lastSnapshot);
  const keeping::KeptCareer kept{*first.lastSnapshot, 0, 0};
  const std::string header_ = header(kept);
  const Recorded goingOn = play(
      header_ + "key Down x6\nkey Space\nwait 2000\nkey Space\nkey Space\nwait 300\n", true, kept);
  ASSERT_NE(goingOn.recording.find("\ncareer {"), std::string::npos);
  expect_plays_back(goingOn, "a career taken up");
  EXPECT_NE(goingOn.outcome.stateJson, first.outcome.stateJson);
}

// Held keys: repeats and releases as the window's keyboard makes them, at the game's own wait
// points (a Down held in the dealership for 1.7 s, then Up for 0.8 s), played from the
// recording alone.
TEST(Recording, RepeatsAndReleasesPlayBack) {
  struct Hands : Watch {
    platform::Typematic typematic;
    platform::Nanos downAt = -1;
    void command(const career::Session& s, const replay::Command& c) override {
      if (c.kind == replay::Command::Kind::Wait && downAt < 0) {
        downAt = s.machine.now();
        typematic.press(s.machine.keys(), 81, platform::kKeyDown, downAt);
      }
    }
    void wait_point(const career::Session& s, platform::WaitKind) override {
      platform::Machine& m = s.machine;
      if (downAt < 0) return;
      typematic.tick(m.keys(), m.now());
      const platform::Nanos held = m.now() - downAt;
      if (held >= 1700 * platform::kNanosPerMs && typematic.repeating() && !upPressed) {
        typematic.release(m.keys(), 81);
        typematic.press(m.keys(), 72, platform::kKeyUp, m.now());
        upPressed = true;
      } else if (held >= 2500 * platform::kNanosPerMs && upPressed && typematic.repeating()) {
        typematic.release(m.keys(), 72);
      }
    }
    bool upPressed = false;
  } hands;
  const Recorded session = play("type Ville\nkey Enter\nkey Down x5\nkey Space\nwait 3000\n", true,
                                std::nullopt, &hands);
  EXPECT_NE(session.recording.find(" repeat Down 81\n"), std::string::npos) << session.recording;
  EXPECT_NE(session.recording.find(" repeat Up 72\n"), std::string::npos);
  expect_plays_back(session, "held keys");
}

struct BadCase {
  const char* name;
  std::string text;
  const char* fault;  // the start of the one line it gives
};

TEST(Recording, BadRecordingsAreNamedAndPlayNothingWrong) {
  const Recorded session = play(replay_text("typical_run.txt"), true);
  const std::string& good = session.recording;
  ASSERT_GT(good.size(), 200u);
  const std::size_t at = good.find("\nat ") + 1;
  const BadCase cases[] = {
      {"unknown version", "recording 9 1.0\nnew\n", "line 1: a recording of format 9"},
      {"no version", "recording\nnew\n", "line 1: expected the recording's format version"},
      {"garbage line", good.substr(0, at) + "\x01\xff garbage\n" + good.substr(at),
       "line 4: unknown command"},
      {"bad time", good.substr(0, at) + "at 1.5 poll key a\n", "line 4: expected the game time"},
      {"broken career", "recording 1 1.0\ncareer {\"format\": \"kiihdytys-career\"\n",
       "line 2: the career it goes on with: "},
      {"career later", "recording 1 1.0\nnew\nkey a\ncareer {}\n", "line 4: "},
      {"a wait point never met", good.substr(0, at) + "at 0.000000000 tone+7 key a\n",
       "line 4: the game passed this wait point"},
  };
  for (const BadCase& c : cases) {
    std::string error;
    const auto script = replay::parse_script(c.text, error);
    std::string fault = error;
    if (script) fault = replay::run_script(*script).error;
    EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.name << ": " << fault;
    // The window reads it as strictly, and plays the same events.
    std::string why;
    EXPECT_EQ(read_recording(c.text, why).has_value(), script.has_value()) << c.name;
  }
}

// Cut anywhere, a recording either plays up to its cut or names the line that was cut; it never
// crashes or hangs.
TEST(Recording, ARecordingCutShortPlaysUpToItsEnd) {
  const Recorded session = play(replay_text("typical_run.txt"), true);
  const std::string& good = session.recording;
  for (std::size_t cut = 0; cut < good.size(); cut += 10) {
    const std::string text = good.substr(0, cut);
    std::string error;
    const auto script = replay::parse_script(text, error);
    std::string why;
    const auto recording = read_recording(text, why);
    if (!script) {
      EXPECT_EQ(error.rfind("line ", 0), 0u) << cut << ": " << error;
      continue;
    }
    const replay::Outcome o = replay::run_script(*script);
    EXPECT_EQ(o.exitStatus, 0) << cut << ": " << o.error;
  }
}

}  // namespace
}  // namespace kiihdytys::recording

// kiihdytys-recording-measure: how big a recording of an hour's play is, and how long the replay
// tool takes to play an hour of it headless. Monkey careers (with no `set` lines: a recording
// holds keys only) are played at a person's pace, each key followed by a pause of 600 ms, and
// recorded, until three hours of game time are together; then each recording is played again.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/recording/recording.h"
#include "app/replay/replay.h"
#include "support/monkey.h"

namespace {

using namespace kiihdytys;

constexpr platform::Nanos kHour = 3600 * platform::kNanosPerSecond;

struct Ends : replay::Observer {
  std::optional<recording::Recorder>* recorder = nullptr;
  platform::Nanos endedAt = 0;
  void finished(const career::Session& s) override {
    endedAt = s.machine.now();
    if (*recorder && !s.machine.ended()) (*recorder)->end();
  }
};

// The monkey's keys at a person's pace.
std::string at_a_persons_pace(const testing::MonkeyScript& script) {
  std::string text;
  for (const std::string& line : script.lines) {
    text += line + "\n";
    if (line.starts_with("key ") || line.starts_with("type ")) text += "wait 600\n";
  }
  return text;
}

}  // namespace

int main() {
  std::vector<std::string> recordings;
  platform::Nanos played = 0;
  std::size_t bytes = 0;
  std::size_t lines = 0;
  for (std::uint64_t seed = 1; played < 3 * kHour; ++seed) {
    const std::string text = at_a_persons_pace(testing::monkey_script(seed, 400));
    if (text.find("\nset ") != std::string::npos) continue;
    std::string error;
    const auto script = replay::parse_script(text, error);
    if (!script) return 1;
    std::optional<recording::Recorder> recorder;
    Ends ends;
    ends.recorder = &recorder;
    replay::run_script(*script, &ends, {}, {}, [&recorder](platform::Machine& m) {
      recorder.emplace(m, std::nullopt);
      m.keys().observe(&*recorder);
    });
    played += ends.endedAt;
    bytes += recorder->text().size();
    for (const char c : recorder->text()) lines += c == '\n';
    recordings.push_back(recorder->text());
  }
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& text : recordings) {
    std::string error;
    const auto script = replay::parse_script(text, error);
    if (!script || replay::run_script(*script).exitStatus != 0) {
      std::fprintf(stderr, "a recording did not play back: %s\n", error.c_str());
      return 1;
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double hours = static_cast<double>(played) / static_cast<double>(kHour);
  std::printf("recorded: %zu monkey careers, %.2f h of game time, %zu lines, %zu bytes\n",
              recordings.size(), hours, lines, bytes);
  std::printf("size of a recording: %.0f kB an hour of play (%.0f lines an hour)\n",
              static_cast<double>(bytes) / hours / 1000.0, static_cast<double>(lines) / hours);
  std::printf("played back headless: %.2f s of wall time an hour of play\n", wall / hours);
  return 0;
}

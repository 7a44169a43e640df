// The fuzzer's entry: an input is read as a stream of key presses, waits and typed characters
// (script_from_bytes) and played as a career under the CareerChecker. A broken career prints
// the replay script that reproduces it and aborts, so that the fuzzer keeps the input. The
// career is recorded as it plays, and its recording must play back to the same state.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/monkey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiihdytys::testing;
  const MonkeyScript script = script_from_bytes({data, size});
  CareerChecker::Limits limits;
  limits.gameTime = 3600 * kiihdytys::platform::kNanosPerSecond;
  const MonkeyRun run = run_monkey(script, limits, true);
  if (run.fault) {
    std::fprintf(stderr, "line %d: %s\nThis replay script reproduces it:\n----\n%s----\n",
                 run.fault->line, run.fault->what.c_str(), script.text(run.fault->line).c_str());
    std::abort();
  }
  if (!run.recording.empty()) {
    const MonkeyRun again = play_recording(run.recording);
    if (again.fault || again.stateJson != run.stateJson) {
      std::fprintf(stderr,
                   "%s\nThe recording of this script plays to another state:\n----\n%s----\n",
                   again.fault ? again.fault->what.c_str() : "", script.text().c_str());
      std::abort();
    }
  }
  return 0;
}

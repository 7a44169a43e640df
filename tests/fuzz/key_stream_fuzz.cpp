// The fuzzer's entry: an input is read as a stream of key presses, waits and typed characters
// (script_from_bytes) and played as a career under the CareerChecker. A broken career prints
// the replay script that reproduces it and aborts, so that the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/monkey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiihdytys::testing;
  const MonkeyScript script = script_from_bytes({data, size});
  CareerChecker::Limits limits;
  limits.gameTime = 3600 * kiihdytys::platform::kNanosPerSecond;
  const MonkeyRun run = run_monkey(script, limits);
  if (run.fault) {
    std::fprintf(stderr, "line %d: %s\nThis replay script reproduces it:\n----\n%s----\n",
                 run.fault->line, run.fault->what.c_str(), script.text(run.fault->line).c_str());
    std::abort();
  }
  return 0;
}

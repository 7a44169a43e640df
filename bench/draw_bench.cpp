// How fast the machine draws: a whole-screen fill against a plain memset of the framebuffer,
// and a full text screen of prints.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/headless.h"
#include "platform/machine.h"

namespace {

using kiihdytys::platform::HeadlessBackend;
using kiihdytys::platform::Machine;

void BM_MemsetFramebuffer(benchmark::State& state) {
  HeadlessBackend backend;
  Machine m(backend);
  auto& pixels = m.screen().pixels();
  int color = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), ++color & 15, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFramebuffer);

void BM_FloodFillWholeScreen(benchmark::State& state) {
  HeadlessBackend backend;
  Machine m(backend);
  int color = 0;
  for (auto _ : state) {
    m.set_color(++color & 15);  // a colour the screen does not hold yet
    m.screen().fill(320, 100);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillWholeScreen);

// The same two timed side by side, reported as the ratio fill / memset.
void BM_FillToMemsetRatio(benchmark::State& state) {
  HeadlessBackend backend;
  Machine m(backend);
  auto& pixels = m.screen().pixels();
  using Clock = std::chrono::steady_clock;
  Clock::duration fillTime{}, memsetTime{};
  int color = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memset(pixels.data(), ++color & 15, pixels.size());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    m.set_color(++color & 15);
    m.screen().fill(320, 100);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    memsetTime += t1 - t0;
    fillTime += t2 - t1;
  }
  state.counters["fill_over_memset"] =
      static_cast<double>(fillTime.count()) / static_cast<double>(memsetTime.count());
}
BENCHMARK(BM_FillToMemsetRatio);

void BM_PrintFullTextScreen(benchmark::State& state) {
  HeadlessBackend backend;
  Machine m(backend);
  const std::string row(80, 'A');
  for (auto _ : state) {
    for (int r = 1; r <= 25; ++r) {
      m.locate(r, 1);
      m.print_text(row, false);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PrintFullTextScreen);

}  // namespace

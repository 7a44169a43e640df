// One frame from the indexed framebuffer into the window texture's 32-bit pixels, as the
// desktop backend does it before each picture it shows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/screen.h"

namespace {

using kiihdytys::platform::convert_frame;
using kiihdytys::platform::Framebuffer;
using kiihdytys::platform::kArgb8888;
using kiihdytys::platform::kScreenHeight;
using kiihdytys::platform::kScreenWidth;
using kiihdytys::platform::make_pixel_lut;

void BM_ConvertFrame(benchmark::State& state) {
  // A busy picture: every colour, changing along the rows and down the screen.
  Framebuffer frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>((i / 7 + i / kScreenWidth) % 16);
  }
  const auto lut = make_pixel_lut(kArgb8888);
  constexpr int kPitchBytes = kScreenWidth * 4;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (auto _ : state) {
    convert_frame(frame, lut, pixels.data(), kPitchBytes);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_ConvertFrame);

}  // namespace

#pragma once

// Where each tone of a run begins in a recording of the speaker (48 kHz mono signed 16-bit), found
// from the zero crossings. The tones of a run follow each other without a pause and the wave's
// phase runs on across them, so a change of pitch shows only in the length of the half periods:
// the half period that holds the change is part the one pitch, part the other, and its length
// says where the change fell. Tones of the same pitch as the one before cannot be told apart.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace kiihdytys::bench {

constexpr double kRecordingRate = 48000;
constexpr int kLoud = 800;  // of 32767; the tones play at 6553

struct Expected {
  double startS;  // on the game's clock
  double hz;
};

struct RunFound {
  bool found = false;
  double onsetS = 0;                      // the first tone's onset on the recording's clock
  std::vector<std::optional<double>> at;  // each tone's onset there, when it can be told
  double longestQuietMs = 0;              // the longest stretch under kLoud inside the run
};

inline std::vector<std::int16_t> read_recording(const char* path) {
  std::vector<std::int16_t> samples;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return samples;
  unsigned char pair[2];
  while (std::fread(pair, 1, 2, f) == 2) {
    samples.push_back(
        static_cast<std::int16_t>(static_cast<std::uint16_t>(pair[0] | pair[1] << 8)));
  }
  std::fclose(f);
  return samples;
}

// The run of `tones` (lasting lengthS in all) whose first sound comes after fromS.
inline RunFound find_run(const std::vector<std::int16_t>& s, double fromS,
                         const std::vector<Expected>& tones, double lengthS) {
  RunFound run;
  if (tones.empty()) return run;
  auto i = static_cast<std::size_t>(std::max(0.0, fromS) * kRecordingRate);
  while (i < s.size() && std::abs(static_cast<int>(s[i])) < kLoud) ++i;
  if (i >= s.size()) return run;
  const std::size_t first = i;
  const auto last = std::min(s.size(), first + static_cast<std::size_t>(lengthS * kRecordingRate));

  // Zero crossings, where the straight line between two samples of opposite sign crosses zero.
  std::vector<double> t;
  for (std::size_t k = first + 1; k < last; ++k) {
    const double a = s[k - 1], b = s[k];
    if ((a > 0) != (b > 0) && a != b)
      t.push_back((static_cast<double>(k - 1) + a / (a - b)) / kRecordingRate);
  }
  std::size_t quiet = 0, longest = 0;
  for (std::size_t k = first; k < last; ++k) {
    quiet = std::abs(static_cast<int>(s[k])) < kLoud ? quiet + 1 : 0;
    longest = std::max(longest, quiet);
  }
  run.longestQuietMs = static_cast<double>(longest) / kRecordingRate * 1000;
  if (t.size() < 3) return run;
  run.found = true;
  // From silence the wave starts a quarter period before its first crossing.
  run.onsetS = t[0] - 0.25 / tones[0].hz;
  run.at.assign(tones.size(), std::nullopt);
  run.at[0] = run.onsetS;
  for (std::size_t n = 1; n < tones.size(); ++n) {
    const double f0 = tones[n - 1].hz, f1 = tones[n].hz;
    if (std::abs(f0 - f1) < 0.5) continue;
    const double guess = run.onsetS + tones[n].startS - tones[0].startS;
    std::optional<double> best;
    for (std::size_t k = 1; k + 2 < t.size(); ++k) {
      if (t[k] < guess - 0.03 || t[k] > guess + 0.03) continue;
      const double before = (t[k] - t[k - 1]) * 2 * f0;
      const double after = (t[k + 2] - t[k + 1]) * 2 * f1;
      if (std::abs(before - 1) > 0.004 || std::abs(after - 1) > 0.004) continue;
      // 2 f0 (b - t[k]) + 2 f1 (t[k+1] - b) = 1 half period.
      double b = t[k] + (1 - 2 * f1 * (t[k + 1] - t[k])) / (2 * f0 - 2 * f1);
      b = std::clamp(b, t[k], t[k + 1]);
      if (!best || std::abs(b - guess) < std::abs(*best - guess)) best = b;
    }
    run.at[n] = best;
  }
  return run;
}

}  // namespace kiihdytys::bench

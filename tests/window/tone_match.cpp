// tone_match CAPTURE TONES: checks that a recording of the game's sound holds the tones of a
// tone log, in order and at their frequencies.
//
// CAPTURE is what SDL's disk audio driver wrote: 48 kHz mono signed 16-bit little-endian
// samples. TONES is the replay tool's tone log of the same keys ("start_ms hz length_ms" a
// line). The recording's timing follows the keyboard, not the log, so only the order and the
// frequencies are compared: the log's audible tones (37..20000 Hz, merged where one follows
// another of the same frequency without a pause) against the recording's, found from its zero
// crossings. A recorded tone is a run of half periods of one length; sound separated by more
// than 4 ms of silence, or a change of the half period by more than 12 %, starts another.
// Tones that follow each other without a pause must therefore differ by more than that.
// Exit status 0 when they match, 1 when not, 2 on bad input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr int kLoud = 800;  // of 32767; the tones play at 6553
constexpr auto kSilence = static_cast<std::size_t>(kRate * 0.004);  // 4 ms
constexpr double kSameHalfPeriod = 0.12;
constexpr std::size_t kFewestHalfPeriods = 4;

struct Found {
  double startMs;
  double hz;
  double lengthMs;
};

std::vector<std::int16_t> read_samples(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  return samples;
}

// The log's audible tones, a tone that goes on at the same frequency merged into one.
std::vector<Found> read_log(const char* path) {
  std::ifstream in(path);
  std::vector<Found> tones;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Found t{};
    if (!(fields >> t.startMs >> t.hz >> t.lengthMs)) continue;
    if (!(t.hz >= 37 && t.hz <= 20000) || t.lengthMs <= 0) continue;
    if (!tones.empty() && tones.back().hz == t.hz &&
        t.startMs - (tones.back().startMs + tones.back().lengthMs) < 5) {
      tones.back().lengthMs = t.startMs + t.lengthMs - tones.back().startMs;
      continue;
    }
    tones.push_back(t);
  }
  return tones;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

void close_tone(std::vector<double>& halves, double firstCrossing, std::vector<Found>& out) {
  if (halves.size() >= kFewestHalfPeriods) {
    const double half = mean(halves);
    double length = 0;
    for (double h : halves) length += h;
    out.push_back({firstCrossing / kRate * 1000, kRate / (2 * half), length / kRate * 1000});
  }
  halves.clear();
}

// Splits one stretch of sound, given by its zero crossings, into tones.
void split(const std::vector<double>& crossings, std::vector<Found>& out) {
  std::vector<double> halves;
  double first = 0;
  for (std::size_t k = 1; k < crossings.size(); ++k) {
    const double h = crossings[k] - crossings[k - 1];
    if (halves.empty()) {
      first = crossings[k - 1];
      halves.push_back(h);
      continue;
    }
    const double m = mean(halves);
    if (std::abs(h - m) <= kSameHalfPeriod * m) {
      halves.push_back(h);
      continue;
    }
    // A new tone when the next two half periods agree with each other; the one between is
    // where the wave changed over.
    if (k + 2 < crossings.size()) {
      const double h1 = crossings[k + 1] - crossings[k];
      const double h2 = crossings[k + 2] - crossings[k + 1];
      if (std::abs(h1 - h2) <= kSameHalfPeriod * h1) {
        close_tone(halves, first, out);
        continue;
      }
    }
    // Otherwise a stray crossing: leave it out.
  }
  close_tone(halves, first, out);
}

std::vector<Found> find_tones(const std::vector<std::int16_t>& s) {
  std::vector<Found> tones;
  std::vector<double> crossings;
  std::size_t last = 0;  // the last loud sample
  bool any = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(static_cast<int>(s[i])) < kLoud) continue;
    if (any && i - last > kSilence) {
      split(crossings, tones);
      crossings.clear();
    } else if (any && (s[i] > 0) != (s[last] > 0)) {
      // Where the straight line between the two samples crosses zero.
      const double a = s[last], b = s[i];
      crossings.push_back(static_cast<double>(last) + a / (a - b) * static_cast<double>(i - last));
    }
    last = i;
    any = true;
  }
  split(crossings, tones);
  return tones;
}

bool near(double found, double wanted) {
  return std::abs(found - wanted) <= std::max(1.0, 0.015 * wanted);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tone_match CAPTURE TONES\n");
    return 2;
  }
  const std::vector<std::int16_t> samples = read_samples(argv[1]);
  const std::vector<Found> wanted = read_log(argv[2]);
  if (samples.empty() || wanted.empty()) {
    std::fprintf(stderr, "tone_match: %s\n",
                 samples.empty() ? "the capture is empty" : "the log has no audible tone");
    return 2;
  }
  const std::vector<Found> found = find_tones(samples);
  bool same = found.size() == wanted.size();
  const std::size_t n = std::max(found.size(), wanted.size());
  std::printf("%zu tones in the log, %zu in the capture (%.1f s)\n", wanted.size(), found.size(),
              static_cast<double>(samples.size()) / kRate);
  for (std::size_t i = 0; i < n; ++i) {
    const bool both = i < found.size() && i < wanted.size();
    const bool match = both && near(found[i].hz, wanted[i].hz);
    same = same && match;
    std::printf("%s", match ? "  " : "! ");
    if (i < wanted.size()) {
      std::printf("log %8.1f ms %7.1f Hz %6.1f ms", wanted[i].startMs, wanted[i].hz,
                  wanted[i].lengthMs);
    } else {
      std::printf("%38s", "");
    }
    if (i < found.size()) {
      std::printf("   capture %8.1f ms %7.1f Hz %6.1f ms", found[i].startMs, found[i].hz,
                  found[i].lengthMs);
    }
    std::printf("\n");
  }
  return same ? 0 : 1;
}

// The sound card's synthesiser: pitch, level, silence for tones it cannot make, no clicks, no
// seams between joined tones, and the tones' places on the sample clock.
#include "platform/sdl/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kiihdytys::platform {
namespace {

constexpr int kRate = 48000;
constexpr int kFullLevel = static_cast<int>(ToneSynth::kLevel * 32767);

Nanos ms(double milliseconds) {
  return static_cast<Nanos>(milliseconds * kNanosPerMs);
}

std::vector<int> render(ToneSynth& synth, double seconds) {
  std::vector<std::int16_t> raw(static_cast<std::size_t>(seconds * kRate));
  synth.render(raw.data(), static_cast<int>(raw.size()));
  return {raw.begin(), raw.end()};
}

int peak(const std::vector<int>& s, std::size_t from, std::size_t to) {
  int p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Sign changes per second over a stretch, halved: the pitch of a square wave.
double pitch(const std::vector<int>& s, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) ++changes;
  }
  return changes / 2.0 / (static_cast<double>(to - from) / kRate);
}

std::size_t first_sound(const std::vector<int>& s, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] != 0) return i;
  }
  return s.size();
}

TEST(ToneSynth, PlaysThePitchAtAModerateLevel) {
  for (const double hz : {100.0, 440.0, 1755.0, 5000.0}) {
    ToneSynth synth(kRate);
    synth.queue({0, hz, ms(200)});
    const auto s = render(synth, 0.25);
    EXPECT_NEAR(pitch(s, 480, 9600), hz, hz * 0.01 + 5) << hz;
    // The band-limited edges may overshoot a little, never much.
    EXPECT_GE(peak(s, 480, 9600), kFullLevel * 95 / 100) << hz;
    EXPECT_LE(peak(s, 0, s.size()), kFullLevel * 115 / 100) << hz;
    // After the tone and its ramp, silence.
    EXPECT_EQ(peak(s, 9600 + 100, s.size()), 0) << hz;
  }
}

TEST(ToneSynth, TonesItCannotMakeKeepTheirLengthInSilence) {
  const double cases[] = {0.0,
                          -440.0,
                          36.9,
                          20001.0,
                          32767.0,
                          40000.0,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double hz : cases) {
    ToneSynth synth(kRate);
    synth.queue({0, hz, ms(100)});
    synth.queue({ms(100), 1000.0, ms(50)});
    const auto s = render(synth, 0.2);
    EXPECT_EQ(first_sound(s), 4800u) << hz;  // the audible tone after it starts on time
  }
}

TEST(ToneSynth, OddLengthsAreHarmless) {
  ToneSynth synth(kRate);
  synth.queue({0, 440.0, 0});
  synth.queue({0, 440.0, -ms(10)});
  synth.queue({0, 440.0, std::numeric_limits<Nanos>::min() / 4});
  synth.queue({0, 440.0, 3600 * kNanosPerSecond});  // an hour: renders as far as asked
  const auto s = render(synth, 0.1);
  EXPECT_GE(peak(s, 480, s.size()), kFullLevel * 95 / 100);
  EXPECT_FALSE(synth.idle());
}

TEST(ToneSynth, StartsAndStopsWithoutClicks) {
  ToneSynth synth(kRate);
  synth.queue({0, 1000.0, ms(50)});
  const auto s = render(synth, 0.1);
  // The level ramps over about 1.5 ms (72 samples) at both ends.
  EXPECT_LE(std::abs(s[0]), kFullLevel / 50);
  EXPECT_LE(peak(s, 0, 24), kFullLevel / 2);
  EXPECT_GE(peak(s, 72, 120), kFullLevel * 95 / 100);
  const std::size_t end = 2400;
  EXPECT_GE(peak(s, end, end + 12), kFullLevel * 3 / 4);  // fading, not cut
  EXPECT_LE(peak(s, end + 60, end + 72), kFullLevel / 5);
  EXPECT_EQ(peak(s, end + 80, s.size()), 0);
  EXPECT_TRUE(synth.idle());
}

// Joined tones keep the full level across the change; a short gap between tones is heard.
TEST(ToneSynth, JoinedTonesHaveNoSeamAndGapsAreHeard) {
  struct Case {
    double gapMs;
    bool silentAtJoin;
  };
  const Case cases[] = {{0.0, false}, {5.0, true}};
  for (const Case& c : cases) {
    ToneSynth synth(kRate);
    synth.queue({0, 440.0, ms(30)});
    synth.queue({ms(30 + c.gapMs), 660.0, ms(30)});
    synth.queue({ms(60 + c.gapMs), 880.0, ms(30)});
    const auto s = render(synth, 0.12);
    // Peak over every millisecond from the end of the first ramp to the end of the last tone.
    const auto last = static_cast<std::size_t>((90 + c.gapMs) * 48);
    int quietest = kFullLevel;
    for (std::size_t from = 96; from + 48 <= last; from += 48) {
      quietest = std::min(quietest, peak(s, from, from + 48));
    }
    if (c.silentAtJoin) {
      EXPECT_EQ(quietest, 0) << c.gapMs;
    } else {
      EXPECT_GE(quietest, kFullLevel * 9 / 10) << c.gapMs;
    }
    EXPECT_NEAR(pitch(s, 36 * 48, 59 * 48), 660.0, 20.0) << c.gapMs;
  }
}

// Distances between tones are kept to the sample; a tone that comes too late starts at once.
TEST(ToneSynth, TonesKeepTheirPlacesOnTheSampleClock) {
  ToneSynth synth(kRate);
  const Nanos base = 7 * kNanosPerSecond;  // game time need not start at zero
  synth.queue({base, 500.0, ms(20)});
  synth.queue({base + ms(200), 500.0, ms(20)});
  auto s = render(synth, 0.3);
  const std::size_t first = first_sound(s);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(first_sound(s, 2400), first + 9600);

  // Next, a tone whose place (base + 250 ms) has passed: it is heard at once, whole.
  synth.queue({base + ms(250), 500.0, ms(20)});
  synth.queue({base + ms(290), 500.0, ms(20)});  // and the one after keeps its distance
  s = render(synth, 0.1);
  EXPECT_EQ(first_sound(s), 0u);
  EXPECT_NEAR(pitch(s, 0, 960), 500.0, 60.0);
  EXPECT_EQ(first_sound(s, 1200), 40u * 48);
}

}  // namespace
}  // namespace kiihdytys::platform

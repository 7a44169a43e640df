// The sound card's synthesiser: pitch, level, silence for tones it cannot make, no clicks, no
// seams between joined tones, and the tones' places on the sample clock: at their wall times
// through the pacing's anchor, after a stall, and none while the game stands.
#include "platform/sdl/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/wall_pacer.h"

namespace kiihdytys::platform {
namespace {

constexpr int kRate = 48000;
constexpr int kFullLevel = static_cast<int>(ToneSynth::kLevel * 32767);

constexpr Nanos ms(double milliseconds) {
  return static_cast<Nanos>(milliseconds * kNanosPerMs);
}

// A device that asks for a buffer of 10 ms exactly when its samples are due, the first at wall
// time 0: sample n is wall time n / 48 kHz.
std::vector<int> render(ToneSynth& synth, double seconds) {
  constexpr int kBuffer = 480;
  std::vector<std::int16_t> raw(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t at = 0; at < raw.size(); at += kBuffer) {
    const int frames = static_cast<int>(std::min<std::size_t>(kBuffer, raw.size() - at));
    const Nanos wall = synth.position() * kNanosPerSecond / kRate;
    synth.render(raw.data() + at, frames, wall);
  }
  return {raw.begin(), raw.end()};
}

// The tone heard at its game time: the clocks of these tests start together.
void play(ToneSynth& synth, const Tone& tone) {
  synth.play(tone, tone.start);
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
    play(synth, {0, hz, ms(200)});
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
    play(synth, {0, hz, ms(100)});
    play(synth, {ms(100), 1000.0, ms(50)});
    const auto s = render(synth, 0.2);
    EXPECT_EQ(first_sound(s), 4800u) << hz;  // the audible tone after it starts on time
  }
}

TEST(ToneSynth, OddLengthsAreHarmless) {
  ToneSynth synth(kRate);
  play(synth, {0, 440.0, 0});
  play(synth, {0, 440.0, -ms(10)});
  play(synth, {0, 440.0, std::numeric_limits<Nanos>::min() / 4});
  play(synth, {0, 440.0, 3600 * kNanosPerSecond});  // an hour: renders as far as asked
  const auto s = render(synth, 0.1);
  EXPECT_GE(peak(s, 480, s.size()), kFullLevel * 95 / 100);
  EXPECT_FALSE(synth.idle());
}

TEST(ToneSynth, StartsAndStopsWithoutClicks) {
  ToneSynth synth(kRate);
  play(synth, {0, 1000.0, ms(50)});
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
    play(synth, {0, 440.0, ms(30)});
    play(synth, {ms(30 + c.gapMs), 660.0, ms(30)});
    play(synth, {ms(60 + c.gapMs), 880.0, ms(30)});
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

// The first sample of each buffer at the wall time the device asked for it, the device late by
// `lateMs` on each request (0 when the list runs out).
struct Device {
  std::vector<double> lateMs;
  std::vector<int> samples;
  Nanos started = 0;
  std::size_t requests = 0;

  // Renders until `seconds` of sound have been asked for since the start.
  void run(ToneSynth& synth, double seconds) {
    constexpr int kBuffer = 480;
    std::vector<std::int16_t> raw(kBuffer);
    for (; static_cast<double>(samples.size()) < seconds * kRate; ++requests) {
      const std::size_t k = requests;
      const Nanos due = started + synth.position() * kNanosPerSecond / kRate;
      const Nanos late = k < lateMs.size() ? ms(lateMs[k]) : 0;
      synth.render(raw.data(), kBuffer, due + late);
      samples.insert(samples.end(), raw.begin(), raw.end());
    }
  }
};

// Where each stretch of sound begins, in samples.
std::vector<std::size_t> onsets(const std::vector<int>& s) {
  std::vector<std::size_t> found;
  std::size_t quiet = 1000;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0) {
      ++quiet;
      continue;
    }
    if (quiet > 48) found.push_back(i);
    quiet = 0;
  }
  return found;
}

// The longest stretch of samples under a quarter of the tones' level between two points.
std::size_t longest_quiet(const std::vector<int>& s, std::size_t from, std::size_t to) {
  std::size_t longest = 0, run = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) {
    run = std::abs(s[i]) < kFullLevel / 4 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Tones go where the pacing's anchor puts their game times, plus the headroom, whatever game
// time the anchor starts from, and however late the device's requests come.
TEST(ToneSynth, TonesSoundAtTheWallTimesOfTheirGameTimes) {
  struct Case {
    const char* what;
    std::vector<double> lateMs;
  };
  const Case cases[] = {
      {"a punctual device", {}},
      {"requests up to 3 ms late", {0, 3, 1, 2.5, 0.5, 3, 0, 2, 1, 3, 2, 0, 1}},
      {"the first request late", {4, 0, 0, 0}},
  };
  constexpr Nanos kHeadroom = ms(30);
  for (const Case& c : cases) {
    ToneSynth synth(kRate);
    Device device;
    device.lateMs = c.lateMs;
    device.started = 5 * kNanosPerSecond;
    WallPacer pacer;
    pacer.start(ms(2070), device.started);  // game time 2.07 s is wall time 5 s
    device.run(synth, 0.01);                // the device has asked once
    for (const Nanos game : {ms(2080), ms(2200), ms(2390)}) {
      synth.play({game, 440.0, ms(20)}, pacer.wall_for(game) + kHeadroom);
    }
    device.run(synth, 0.5);
    // The sample clock is pinned by the earliest request: the first, or the one after it.
    const std::size_t pin = c.lateMs.empty() || c.lateMs[0] == 0 ? 0 : 480;
    const Nanos pinWall = device.started + (pin == 0 ? 0 : ms(10));
    const auto heard = onsets(device.samples);
    ASSERT_EQ(heard.size(), 3u) << c.what;
    for (std::size_t i = 0; i < 3; ++i) {
      const Nanos game = std::vector<Nanos>{ms(2080), ms(2200), ms(2390)}[i];
      const Nanos wall = pacer.wall_for(game) + kHeadroom;
      EXPECT_EQ(heard[i],
                pin + static_cast<std::size_t>((wall - pinWall) * kRate / kNanosPerSecond))
          << c.what << ", tone " << i;
    }
  }
}

// The engines' growl at the start of a short race: fifteen tones that follow each other in game
// time sound as one unbroken run, even when the sample clock is pinned afresh in the middle.
TEST(ToneSynth, ARunOfTonesStaysUnbroken) {
  const double ticks[] = {0.3, 0.3, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5, 0.6, 0.6, 0.7, 0.9, 1, 1.5, 3};
  const double hz[] = {90, 88, 85, 82, 80, 75, 70, 65, 60, 55, 50, 50, 48, 46, 45};
  for (const bool repinned : {false, true}) {
    ToneSynth synth(kRate);
    Device device;
    // The device loses 12 ms in the middle of the run: from then on each request comes that much
    // later than the sample clock foretold, which is pinned afresh. The run keeps its length.
    if (repinned) {
      device.lateMs.assign(200, 12.0);
      std::fill(device.lateMs.begin(), device.lateMs.begin() + 30, 0.0);
    }
    device.run(synth, 0.01);
    Nanos game = ms(100);
    const Nanos first = game;
    // Each tone is given when the one before it ends, as play_tone gives them.
    for (std::size_t i = 0; i < std::size(hz); ++i) {
      const Nanos length = static_cast<Nanos>(ticks[i] / 18.2065 * kNanosPerSecond);
      const Nanos wallNow = device.started + game;
      if (static_cast<Nanos>(device.samples.size()) * kNanosPerSecond / kRate < wallNow) {
        device.run(synth, static_cast<double>(wallNow) / kNanosPerSecond);
      }
      synth.play({game, hz[i], length}, game + ms(30));
      game += length;
    }
    device.run(synth, static_cast<double>(game + ms(100)) / kNanosPerSecond);
    const auto& s = device.samples;
    const auto heard = onsets(s);
    ASSERT_EQ(heard.size(), 1u) << repinned;
    const auto start = static_cast<std::size_t>((first + ms(30)) * kRate / kNanosPerSecond);
    EXPECT_EQ(heard[0], start) << repinned;
    // The wave is never quiet longer than an edge takes.
    const auto end = static_cast<std::size_t>((game + ms(30)) * kRate / kNanosPerSecond);
    EXPECT_LE(longest_quiet(s, start + 100, end - 100), 3u) << repinned;
    // It ends where the game's run ends.
    EXPECT_EQ(first_sound(s, end + 100), s.size()) << repinned;
    EXPECT_GE(peak(s, end - 200, end - 100), kFullLevel * 9 / 10) << repinned;
  }
}

// A stall of the process: the pacing starts its reckoning afresh, and the tones after it go on
// the new anchor instead of piling up at once; a tone whose place has passed sounds from now to
// its end.
TEST(ToneSynth, AfterAStallTheTonesFollowTheNewAnchor) {
  ToneSynth synth(kRate);
  Device device;
  WallPacer pacer;
  pacer.start(0, 0);
  device.run(synth, 0.1);
  // The process stood for 1.5 s at game time 50 ms.
  const Nanos stalledAt = ms(1600);
  device.run(synth, 1.6);
  ASSERT_EQ(pacer.pause(ms(50), stalledAt), Nanos{0});
  ASSERT_EQ(pacer.restarts(), 1);
  synth.play({ms(50), 500.0, ms(40)}, pacer.wall_for(ms(50)) + ms(30));
  // And one that comes late: its place, 10 ms before now, has been played.
  device.run(synth, 1.8);
  synth.play({ms(230), 700.0, ms(40)}, pacer.wall_for(ms(230)) + ms(30) - ms(30) - ms(10));
  device.run(synth, 2.0);
  const auto heard = onsets(device.samples);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], static_cast<std::size_t>((1.6 + 0.03) * kRate));
  EXPECT_EQ(heard[1], static_cast<std::size_t>(1.8 * kRate));
  // 30 ms of it are left, not 40.
  EXPECT_EQ(first_sound(device.samples, static_cast<std::size_t>(1.83 * kRate) + 80),
            device.samples.size());
}

// The game stands while nobody looks: what sounds fades out at once, what was to come is never
// heard, and after the pause the tones come at the new anchor.
TEST(ToneSynth, SilenceWhileTheGameStands) {
  ToneSynth synth(kRate);
  Device device;
  device.run(synth, 0.01);
  synth.play({0, 440.0, ms(100)}, ms(20));
  synth.play({ms(100), 660.0, ms(100)}, ms(120));
  device.run(synth, 0.05);
  synth.silence();
  device.run(synth, 0.5);
  const auto& s = device.samples;
  EXPECT_GE(peak(s, 1900, 2400), kFullLevel * 9 / 10);
  EXPECT_EQ(first_sound(s, 2400 + 80), s.size()) << "nothing after the fade";
  EXPECT_TRUE(synth.idle());
  // On again: the rest of a tone, placed afresh.
  synth.play({ms(60), 440.0, ms(40)}, ms(520));
  device.run(synth, 0.6);
  EXPECT_EQ(onsets(device.samples).back(), static_cast<std::size_t>(0.52 * kRate));
}

}  // namespace
}  // namespace kiihdytys::platform

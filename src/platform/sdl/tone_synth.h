#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.h"

namespace kiihdytys::platform {

// The speaker as the sound card plays it: each tone heard from the wall time it is given, a
// band-limited square wave at a moderate level. The oscillator's phase runs on across tone
// changes, and the level ramps for a moment where sound starts and stops, so nothing clicks;
// a tone that starts where the one before ends joins it without a seam. Tones the speaker
// could not make, or that the sample rate cannot carry, keep their length in silence.
//
// The sample clock is pinned to the wall clock by the device's requests: the first sample of a
// buffer is the wall time the device asked for it, as early as the requests have shown it to
// be. A tone goes on the sample clock at its wall time; one that follows the tone before it
// without a pause in game time goes on exactly where that one ends, so that a run of tones
// stays unbroken. A tone whose place has been played already sounds from now to its end.
//
// Nothing here locks: the audio device's lock is held around play(), silence() and render().
class ToneSynth {
 public:
  static constexpr double kLevel = 0.2;
  static constexpr double kRampSeconds = 0.0015;
  static constexpr double kLowestHz = 37.0;
  static constexpr double kHighestHz = 20000.0;
  // A request for a buffer this much later than the sample clock foretold pins it afresh (a
  // device that ran dry, a clock slower than the wall's); an earlier one always does.
  static constexpr Nanos kRepin = 8 * kNanosPerMs;
  // How far a tone that follows the one before it in game time may move on the sample clock to
  // join it: more than the sample clock moves when it is pinned afresh, less than a tone that
  // comes far too late or a stall puts between them.
  static constexpr Nanos kJoin = 20 * kNanosPerMs;

  explicit ToneSynth(int sampleRate);

  // The tone (Tone::start is its game time) to be heard from wall time wallStart.
  void play(const Tone& tone, Nanos wallStart);
  // Drops every tone not yet heard; what sounds fades out over a ramp.
  void silence();
  // Writes the next frames of mono signed 16-bit samples, asked for at wall time `wall`.
  void render(std::int16_t* out, int frames, Nanos wall);
  // True once everything given has been played and the sound has died away.
  bool idle() const { return pending_.empty() && !current_ && envelope_ <= 0.0; }
  // Samples rendered so far.
  std::int64_t position() const { return position_; }
  // The sample heard at wall time `wall`, as the sample clock is pinned now.
  std::int64_t sample_at(Nanos wall) const;

 private:
  struct Given {
    Tone tone;
    Nanos wallStart;
  };
  struct Scheduled {
    std::int64_t start, end;  // sample positions, end exclusive
    double freqHz;
    bool audible;
  };

  std::int64_t to_samples(Nanos duration) const;
  void follow_clock(Nanos wall);
  bool schedule_next();
  bool can_sound(double freqHz) const;
  double next_sample();

  int rate_;
  double rampStep_;
  std::deque<Given> pending_;
  // The tone sounding or next to sound, placed on the sample clock.
  bool current_ = false;
  Scheduled sounding_{};
  // Where the last tone placed ends, in game time and on the sample clock.
  bool placedAny_ = false;
  Nanos placedGameEnd_ = 0;
  std::int64_t placedEnd_ = 0;
  // Sample pinSample_ is wall time pinWall_.
  bool pinned_ = false;
  Nanos pinWall_ = 0;
  std::int64_t pinSample_ = 0;
  std::int64_t position_ = 0;
  double phase_ = 0.0;
  double phaseStep_ = 0.0;
  double envelope_ = 0.0;
};

}  // namespace kiihdytys::platform

#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.h"

namespace kiihdytys::platform {

// The speaker as the sound card plays it: tones in the order the game started them, each a
// band-limited square wave at a moderate level. The oscillator's phase runs on across tone
// changes, and the level ramps for a moment where sound starts and stops, so nothing clicks;
// a tone that starts where the one before ends joins it without a seam. Tones the speaker
// could not make, or that the sample rate cannot carry, keep their length in silence.
//
// Tones carry game times. The first tone after a quiet spell pins game time to the sample
// clock at the sample where it is first heard; the tones after it keep their distances from
// it to the sample. A tone that arrives after its place has already been played starts at once
// and moves the pin with it.
//
// Nothing here locks: the audio device's lock is held around queue() and render().
class ToneSynth {
 public:
  static constexpr double kLevel = 0.2;
  static constexpr double kRampSeconds = 0.0015;
  static constexpr double kLowestHz = 37.0;
  static constexpr double kHighestHz = 20000.0;

  explicit ToneSynth(int sampleRate);

  void queue(const Tone& tone) { pending_.push_back(tone); }
  // Writes the next frames of mono signed 16-bit samples.
  void render(std::int16_t* out, int frames);
  // True once everything queued has been played and the sound has died away.
  bool idle() const { return pending_.empty() && !current_ && envelope_ <= 0.0; }
  // Samples rendered so far.
  std::int64_t position() const { return position_; }

 private:
  struct Scheduled {
    std::int64_t start, end;  // sample positions, end exclusive
    double freqHz;
    bool audible;
  };

  std::int64_t to_samples(Nanos sinceAnchor) const;
  bool schedule_next();
  bool can_sound(double freqHz) const;
  double next_sample();

  int rate_;
  double rampStep_;
  std::deque<Tone> pending_;
  // The tone sounding or next to sound, placed on the sample clock.
  bool current_ = false;
  Scheduled sounding_{};
  bool anchored_ = false;
  Nanos anchorNanos_ = 0;
  std::int64_t anchorSample_ = 0;
  std::int64_t lastEnd_ = 0;
  std::int64_t position_ = 0;
  double phase_ = 0.0;
  double phaseStep_ = 0.0;
  double envelope_ = 0.0;
};

}  // namespace kiihdytys::platform

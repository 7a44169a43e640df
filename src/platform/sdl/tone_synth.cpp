#include "platform/sdl/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace kiihdytys::platform {
namespace {

// The correction that smooths a step of the square wave over the sample before and after it.
double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 48000),
      rampStep_(1.0 / std::max(1.0, kRampSeconds * rate_)) {}

std::int64_t ToneSynth::to_samples(Nanos duration) const {
  return std::llround(static_cast<double>(duration) * rate_ / static_cast<double>(kNanosPerSecond));
}

std::int64_t ToneSynth::sample_at(Nanos wall) const {
  return pinSample_ + to_samples(wall - pinWall_);
}

bool ToneSynth::can_sound(double freqHz) const {
  // Also false for NaN.
  return freqHz >= kLowestHz && freqHz <= kHighestHz && freqHz < 0.45 * rate_;
}

void ToneSynth::play(const Tone& tone, Nanos wallStart) {
  if (!(tone.length > 0)) return;
  // The speaker has one voice: a tone placed earlier than the end of the one sounding cuts it,
  // unless it follows that one in game time and joins it.
  if (pinned_ && current_ && pending_.empty() && tone.start != placedGameEnd_) {
    sounding_.end = std::min(sounding_.end, std::max(position_, sample_at(wallStart)));
  }
  pending_.push_back({tone, wallStart});
}

void ToneSynth::silence() {
  pending_.clear();
  if (current_) sounding_.end = std::min(sounding_.end, std::max(position_, sounding_.start));
  placedAny_ = false;
}

void ToneSynth::follow_clock(Nanos wall) {
  const Nanos foretold =
      pinWall_ + static_cast<Nanos>(static_cast<double>(position_ - pinSample_) *
                                    static_cast<double>(kNanosPerSecond) / rate_);
  const Nanos late = wall - foretold;
  if (!pinned_ || late < 0 || late > kRepin) {
    pinned_ = true;
    pinWall_ = wall;
    pinSample_ = position_;
  }
}

// Places the next given tone on the sample clock; false when none is left.
bool ToneSynth::schedule_next() {
  while (!pending_.empty()) {
    const Given given = pending_.front();
    pending_.pop_front();
    std::int64_t start = sample_at(given.wallStart);
    std::int64_t end = sample_at(given.wallStart + given.tone.length);
    if (placedAny_ && given.tone.start == placedGameEnd_ &&
        std::abs(start - placedEnd_) <= to_samples(kJoin)) {
      end += placedEnd_ - start;
      start = placedEnd_;
    }
    placedAny_ = true;
    placedGameEnd_ = given.tone.start + given.tone.length;
    placedEnd_ = end;
    // Its place has been played already: it sounds from now on to its end.
    start = std::max(start, position_);
    if (end <= start) continue;
    sounding_ = {start, end, given.tone.freqHz, can_sound(given.tone.freqHz)};
    current_ = true;
    return true;
  }
  return false;
}

double ToneSynth::next_sample() {
  if (current_ && position_ >= sounding_.end) current_ = false;
  if (!current_) schedule_next();
  const bool on = current_ && position_ >= sounding_.start && sounding_.audible;
  if (on) {
    phaseStep_ = sounding_.freqHz / rate_;
    // From silence the wave starts in the middle of a half period, away from its edges, so
    // that its first sample is already sound; under way the phase runs on.
    if (envelope_ <= 0.0) phase_ = 0.25;
  }
  envelope_ = on ? std::min(1.0, envelope_ + rampStep_) : std::max(0.0, envelope_ - rampStep_);
  ++position_;
  if (envelope_ <= 0.0) return 0.0;

  double value = phase_ < 0.5 ? 1.0 : -1.0;
  value += poly_blep(phase_, phaseStep_);
  double half = phase_ + 0.5;
  if (half >= 1.0) half -= 1.0;
  value -= poly_blep(half, phaseStep_);
  phase_ += phaseStep_;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return value * envelope_ * kLevel;
}

void ToneSynth::render(std::int16_t* out, int frames, Nanos wall) {
  if (frames <= 0) return;
  follow_clock(wall);
  if (idle()) {
    std::fill(out, out + frames, std::int16_t{0});
    position_ += frames;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    const double v = std::clamp(next_sample(), -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
}

}  // namespace kiihdytys::platform

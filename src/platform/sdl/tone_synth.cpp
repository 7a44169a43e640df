#include "platform/sdl/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace kiihdytys::platform {
namespace {

// The quiet spell after which the next tone pins the clocks afresh.
constexpr double kUnpinSeconds = 0.5;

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

std::int64_t ToneSynth::to_samples(Nanos sinceAnchor) const {
  return std::llround(static_cast<double>(sinceAnchor) * rate_ /
                      static_cast<double>(kNanosPerSecond));
}

bool ToneSynth::can_sound(double freqHz) const {
  // Also false for NaN.
  return freqHz >= kLowestHz && freqHz <= kHighestHz && freqHz < 0.45 * rate_;
}

// Takes the next tone of the queue onto the sample clock; false when none is left.
bool ToneSynth::schedule_next() {
  while (!pending_.empty()) {
    const Tone tone = pending_.front();
    pending_.pop_front();
    if (!(tone.length > 0)) continue;
    if (!anchored_) {
      anchored_ = true;
      anchorNanos_ = tone.start;
      anchorSample_ = position_;
    }
    std::int64_t start = anchorSample_ + to_samples(tone.start - anchorNanos_);
    if (start < position_) {
      // Its place has been played already: it sounds from now on, and so do the ones after it.
      anchorSample_ += position_ - start;
      start = position_;
    }
    const std::int64_t end = anchorSample_ + to_samples(tone.start + tone.length - anchorNanos_);
    if (end <= start) continue;
    sounding_ = {start, end, tone.freqHz, can_sound(tone.freqHz)};
    current_ = true;
    return true;
  }
  return false;
}

double ToneSynth::next_sample() {
  if (current_ && position_ >= sounding_.end) {
    lastEnd_ = sounding_.end;
    current_ = false;
  }
  if (!current_ && !schedule_next() && anchored_ && envelope_ <= 0.0 &&
      position_ - lastEnd_ > static_cast<std::int64_t>(kUnpinSeconds * rate_)) {
    anchored_ = false;
  }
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

void ToneSynth::render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  if (idle()) {
    // Nothing to play: silence, and the clocks come unpinned once the quiet has lasted.
    std::fill(out, out + frames, std::int16_t{0});
    position_ += frames;
    if (position_ - lastEnd_ > static_cast<std::int64_t>(kUnpinSeconds * rate_)) {
      anchored_ = false;
    }
    return;
  }
  for (int i = 0; i < frames; ++i) {
    const double v = std::clamp(next_sample(), -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
}

}  // namespace kiihdytys::platform

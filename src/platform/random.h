#pragma once

#include <cstdint>

namespace kiihdytys::platform {

// The game's generator: a 24-bit linear congruential sequence that starts from the same seed
// in every run and is never reseeded, so runs differ only by how many values they draw.
class Random {
 public:
  static constexpr std::uint32_t kSeed = 327680;

  float next() {
    state_ =
        static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013u + 12820163u) & 0xFFFFFFu);
    ++draws_;
    return static_cast<float>(state_) / 16777216.0f;
  }
  // Moves on as `count` draws of next() would, in a few steps however many: the garage's idle
  // passes each draw one.
  void skip(std::uint64_t count) {
    draws_ += count;
    // The jump of 2^k draws is x -> a*x + c; doubling it composes the jump with itself.
    std::uint64_t a = 16598013u, c = 12820163u;
    std::uint64_t state = state_;
    for (; count > 0; count >>= 1) {
      if (count & 1) state = (a * state + c) & 0xFFFFFFu;
      c = (a * c + c) & 0xFFFFFFu;
      a = (a * a) & 0xFFFFFFu;
    }
    state_ = static_cast<std::uint32_t>(state);
  }
  std::uint32_t state() const { return state_; }
  std::uint64_t draws() const { return draws_; }
  // A kept career goes on from where its generator stood.
  void restore(std::uint32_t state, std::uint64_t draws) {
    state_ = state & 0xFFFFFFu;
    draws_ = draws;
  }

 private:
  std::uint32_t state_ = kSeed;
  std::uint64_t draws_ = 0;
};

}  // namespace kiihdytys::platform

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/machine.h"
#include "platform/sdl/tone_synth.h"

namespace kiihdytys::platform {

// The sound card: 48 kHz mono, fed by a ToneSynth from SDL's audio thread. Without a device the
// tones are dropped and the game goes on in silence; its pace never depended on the device.
// Wall times are the steady clock's (wall_now).
class SdlAudio {
 public:
  static constexpr int kSampleRate = 48000;
  // 10 ms a buffer: SDL's timer-driven drivers sleep whole milliseconds per buffer, so this
  // keeps them exact.
  static constexpr int kBufferFrames = 480;

  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() { close(); }

  // Opens the default output; false when there is none. The audio libraries' complaints about
  // a missing sound card are kept off the terminal.
  bool open();
  bool is_open() const { return device_ != 0; }
  // The tone, to be heard from wall time wallStart.
  void play(const Tone& tone, Nanos wallStart);
  // Drops what is still to be heard; what sounds fades out.
  void silence();
  static Nanos wall_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // Waits until what was queued has been heard, at most maxWait; stops early when
  // stopEarly() says so.
  template <typename StopEarly>
  void drain(std::chrono::milliseconds maxWait, StopEarly stopEarly);
  void close();
  // Muted, the tones go on being played in silence, so that the sound comes back in step.
  void set_muted(bool muted) { muted_ = muted; }

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);
  bool idle();

  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  ToneSynth synth_{kSampleRate};
  std::atomic<bool> muted_ = false;
};

template <typename StopEarly>
void SdlAudio::drain(std::chrono::milliseconds maxWait, StopEarly stopEarly) {
  if (!is_open() || idle()) return;
  const auto until = std::chrono::steady_clock::now() + maxWait;
  while (!idle() && !stopEarly() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The last buffers are still on their way to the speaker.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kBufferFrames * 1000 / kSampleRate));
}

}  // namespace kiihdytys::platform

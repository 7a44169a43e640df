/*
 * Opens the sound card and hands tones to synth_, which two threads share: the game's calls change
 * it under SDL's device lock, and SDL's audio thread renders from it in callback(). close() puts
 * everything back to the start, so open() may follow it again.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/sdl/quiet_stderr.h"

namespace kiihdytys::platform {

bool SdlAudio::open() {
  if (device_ != 0) return true;
  QuietStderr quiet;
  // Remembered so that close() quits the subsystem once for each time it was started.
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants, so the synth always sees
  // 48 kHz mono.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Without a device the subsystem goes too: its driver would go on looking for one.
    close();
    return false;
  }
  // SDL opens a device paused; the callback is not called until this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::play(const Tone& tone, Nanos wallStart) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  synth_.play(tone, wallStart);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::silence() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  synth_.silence();
  SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::idle() {
  SDL_LockAudioDevice(device_);
  const bool result = synth_.idle();
  SDL_UnlockAudioDevice(device_);
  return result;
}

void SdlAudio::close() {
  if (device_ != 0) {
    // The device goes before its subsystem, and once this returns the callback no longer runs.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // A full buffer is 960 bytes, so 480 samples of two bytes, one a frame in mono.
  audio->synth_.render(reinterpret_cast<std::int16_t*>(stream),
                       bytes / static_cast<int>(sizeof(std::int16_t)), wall_now());
  // Rendering comes first even when muted, so the synth keeps its place in time.
  if (audio->muted_) SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

}  // namespace kiihdytys::platform

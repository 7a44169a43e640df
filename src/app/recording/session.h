#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/careers/career_keeper.h"
#include "app/recording/recording.h"
#include "app/recording/recording_folder.h"
#include "career/session.h"

namespace kiihdytys::recording {

// Plays a career as play_kept does (a new one, or the kept one --continue names), and writes the
// recording of the session into `file` as it goes: what was recorded so far at each snapshot of
// the career, the rest at the end (a session that never reached the garage writes nothing).
// `portStopped` says whether the port ended the game (the window closed), which the recording
// then says too. Without a file nothing is recorded.
career::ScreenId play_recorded(platform::Machine& machine, keeping::CareerKeeper& keeper,
                               const keeping::CareerOptions& options, RecordingFile* file,
                               const std::function<bool()>& portStopped);

// Plays a recording's changes into the key buffer at their wait points, in front of another
// backend (the window, which then takes no keys of its own). After the last change the game
// runs on until it has taken its keys, then ends; an "end" ends it at once. A change the game
// never stops for ends it too, with `fault` set.
class PlaybackBackend : public platform::Backend {
 public:
  PlaybackBackend(platform::Backend& shown, const Recording& recording)
      : shown_(shown), recording_(recording) {}

  void wait_point(platform::Machine& machine, platform::WaitKind kind) override;
  void time_passed(platform::Machine& machine) override { shown_.time_passed(machine); }
  void tone_started(const platform::Tone& tone) override { shown_.tone_started(tone); }
  void program_ended(platform::Machine& machine) override { shown_.program_ended(machine); }

  // Before the game starts: the kept career the recording goes on with, if any.
  void start(career::Session& session) const;
  // Empty, or what went wrong, in one line.
  const std::string& fault() const { return fault_; }

 private:
  platform::Backend& shown_;
  const Recording& recording_;
  std::size_t next_ = 0;
  std::string fault_;
};

}  // namespace kiihdytys::recording

// The game on the desktop: a window, the keyboard and the sound card.

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/careers/career_keeper.h"
#include "app/icon/window_icon.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/play_window.h"
#include "app/recording/session.h"
#include "app/result.h"
#include "app/settings.h"
#include "app/window_words.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace {

namespace keeping = kiihdytys::keeping;
namespace recording = kiihdytys::recording;

void warn(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Where this session's recording goes: the file --record names, the recordings folder, or
// nowhere (--no-record, or the setting off).
std::unique_ptr<recording::RecordingFile> recording_file(const kiihdytys::app::PortOptions& given,
                                                         bool recordSetting,
                                                         const kiihdytys::app::Messages& words) {
  const auto not_kept = [&words](const std::string& why) {
    warn(words.say(kiihdytys::app::Message::recordingNotKept, {why}));
  };
  std::string why;
  if (!given.recordFile.empty()) {
    const std::filesystem::path file(given.recordFile);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    auto opened = keeping::open_folder(folder, why);
    if (!opened) {
      not_kept(why);
      return nullptr;
    }
    return std::make_unique<recording::RecordingFile>(std::move(opened), file.filename().string(),
                                                      warn);
  }
  if (!given.record.value_or(recordSetting)) return nullptr;
  const std::string path = recording::recordings_folder(given.careers.stateDir, why);
  auto opened = path.empty() ? nullptr : keeping::open_folder(path, why);
  if (!opened) {
    not_kept(why);
    return nullptr;
  }
  return std::make_unique<recording::RecordingFile>(std::move(opened), warn);
}

}  // namespace

int main(int argc, char** argv) {
  namespace app = kiihdytys::app;
  const app::Messages words(app::language_from_environment());
  // The command line is read before any window opens, so a bad one costs nothing.
  const auto parsed = app::parse_options(argc, argv, words);
  if (!parsed) return app::report(parsed.stop());
  const keeping::CareerOptions& options = parsed->careers;
  // A recording to play is read whole before anything opens: a bad one costs nothing either.
  std::optional<recording::Recording> played;
  if (!parsed->playFile.empty()) {
    std::string why;
    played = recording::load_recording(parsed->playFile, why);
    if (!played) {
      warn(why);
      return app::kUsageError;
    }
  }
  keeping::CareerKeeper keeper(options, warn, keeping::wall_clock, words.language());
  if (options.list) {
    keeper.print_list(std::cout);
    return 0;
  }

  // The settings file holds what the player last chose in the window; the command line's
  // values are for this run and go over them without being kept.
  const auto settingsFile = app::settings_path();
  kiihdytys::platform::SdlOptions kept;
  if (settingsFile && parsed->resetSettings) {
    if (const auto failed = app::save_settings(*settingsFile, kept, words); !failed.empty()) {
      warn(failed);
    } else {
      warn(words.say(app::Message::settingsReset, {settingsFile->string()}));
    }
  } else if (settingsFile) {
    const auto loaded = app::load_settings(*settingsFile, words);
    if (!loaded.warning.empty()) warn(loaded.warning);
    kept = loaded.options;
  }

  kiihdytys::platform::SdlBackend backend(app::apply_options(kept, *parsed),
                                          app::window_words(words));
  if (const auto icon = kiihdytys::icon::window_icon(64)) backend.set_window_icon(*icon);
  if (!backend.open()) return 1;
  const kiihdytys::platform::SdlOptions opened = backend.current_options();
  int status = 0;
  if (played) {
    status = app::play_in_window(backend, *played, parsed->playFile, words);
  } else {
    kiihdytys::platform::Machine machine(backend);
    const auto file = recording_file(*parsed, kept.record, words);
    const auto last = recording::play_recorded(machine, keeper, options, file.get(),
                                               [&backend] { return backend.closed(); });
    if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);
  }

  // What the player changed in the window is how the next run starts.
  const auto toKeep = app::settings_to_keep(kept, opened, backend.current_options());
  if (settingsFile && !(toKeep == kept)) {
    if (const auto failed = app::save_settings(*settingsFile, toKeep, words); !failed.empty()) {
      warn(failed);
    }
  }
  return status;
}

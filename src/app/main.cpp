// The game on the desktop: a window, the keyboard and the sound card.

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/careers/career_keeper.h"
#include "app/icon/window_icon.h"
#include "app/options.h"
#include "app/play_window.h"
#include "app/recording/session.h"
#include "app/settings.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace {

namespace careers = kiihdytys::careers;
namespace recording = kiihdytys::recording;

void warn(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Where this session's recording goes: the file --record names, the recordings folder, or
// nowhere (--no-record, or the setting off).
std::unique_ptr<recording::RecordingFile> recording_file(const kiihdytys::app::PortOptions& given,
                                                         bool recordSetting) {
  std::string why;
  if (!given.recordFile.empty()) {
    const std::filesystem::path file(given.recordFile);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    auto opened = careers::open_folder(folder, why);
    if (!opened) {
      warn("kiihdytys: the recording is not kept (" + why + ")");
      return nullptr;
    }
    return std::make_unique<recording::RecordingFile>(std::move(opened), file.filename().string(),
                                                      warn);
  }
  if (!given.record.value_or(recordSetting)) return nullptr;
  const std::string path = recording::recordings_folder(given.careers.stateDir, why);
  auto opened = path.empty() ? nullptr : careers::open_folder(path, why);
  if (!opened) {
    warn("kiihdytys: the recording is not kept (" + why + ")");
    return nullptr;
  }
  return std::make_unique<recording::RecordingFile>(std::move(opened), warn);
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before any window opens, so a bad one costs nothing.
  const auto parsed = kiihdytys::app::parse_options(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.text.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
    return parsed.exitStatus;
  }
  const careers::CareerOptions& options = parsed.options->careers;
  std::optional<recording::Recording> played;
  if (!parsed.options->playFile.empty()) {
    std::string why;
    played = recording::load_recording(parsed.options->playFile, why);
    if (!played) {
      warn(why);
      return kiihdytys::app::kUsageError;
    }
  }
  careers::CareerKeeper keeper(options, warn);
  if (options.list) {
    keeper.print_list(std::cout);
    return 0;
  }

  const auto settingsFile = kiihdytys::app::settings_path();
  kiihdytys::platform::SdlOptions start;
  if (settingsFile) {
    const auto loaded = kiihdytys::app::load_settings(*settingsFile);
    if (!loaded.warning.empty()) warn(loaded.warning);
    start = loaded.options;
  }
  start = kiihdytys::app::apply_options(start, *parsed.options);

  kiihdytys::platform::SdlBackend backend(start);
  if (const auto icon = kiihdytys::icon::window_icon(64)) backend.set_window_icon(*icon);
  if (!backend.open()) return 1;
  if (played) {
    const int status = kiihdytys::app::play_in_window(backend, *played, parsed.options->playFile);
    const auto failed =
        settingsFile ? kiihdytys::app::save_settings(*settingsFile, backend.current_options())
                     : std::string();
    if (!failed.empty()) warn(failed);
    return status;
  }
  kiihdytys::platform::Machine machine(backend);
  const auto file = recording_file(*parsed.options, start.record);
  const auto last = recording::play_recorded(machine, keeper, options, file.get(),
                                             [&backend] { return backend.closed(); });
  if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);

  // The window as the player leaves it is how the next run starts.
  if (settingsFile) {
    const auto failed = kiihdytys::app::save_settings(*settingsFile, backend.current_options());
    if (!failed.empty()) warn(failed);
  }
  return 0;
}

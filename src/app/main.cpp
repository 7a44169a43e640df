// The game on the desktop: a window, the keyboard and the sound card.

#include <cstdio>
#include <iostream>

#include "app/careers/career_keeper.h"
#include "app/icon/window_icon.h"
#include "app/options.h"
#include "app/settings.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  namespace careers = kiihdytys::careers;
  // The command line is read before any window opens, so a bad one costs nothing.
  const auto parsed = kiihdytys::app::parse_options(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.text.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
    return parsed.exitStatus;
  }
  const careers::CareerOptions& options = parsed.options->careers;
  careers::CareerKeeper keeper(
      options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  if (options.list) {
    keeper.print_list(std::cout);
    return 0;
  }

  const auto settingsFile = kiihdytys::app::settings_path();
  kiihdytys::platform::SdlOptions start;
  if (settingsFile) {
    const auto loaded = kiihdytys::app::load_settings(*settingsFile);
    if (!loaded.warning.empty()) std::fprintf(stderr, "%s\n", loaded.warning.c_str());
    start = loaded.options;
  }
  start = kiihdytys::app::apply_options(start, *parsed.options);

  kiihdytys::platform::SdlBackend backend(start);
  if (const auto icon = kiihdytys::icon::window_icon(64)) backend.set_window_icon(*icon);
  if (!backend.open()) return 1;
  kiihdytys::platform::Machine machine(backend);
  const auto last = careers::play_kept(machine, keeper, options);
  if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);

  // The window as the player leaves it is how the next run starts.
  if (settingsFile) {
    const auto failed = kiihdytys::app::save_settings(*settingsFile, backend.current_options());
    if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
  }
  return 0;
}

// The game on the desktop: a window, the keyboard and the sound card.

#include <cstdio>
#include <iostream>

#include "app/careers/career_keeper.h"
#include "app/icon/window_icon.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/result.h"
#include "app/settings.h"
#include "app/window_words.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace {

void warn(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  namespace app = kiihdytys::app;
  namespace careers = kiihdytys::careers;
  const app::Messages words(app::language_from_environment());
  // The command line is read before any window opens, so a bad one costs nothing.
  const auto parsed = app::parse_options(argc, argv, words);
  if (!parsed) return app::report(parsed.stop());
  const careers::CareerOptions& options = parsed->careers;
  careers::CareerKeeper keeper(options, warn, careers::wall_clock, words.language());
  if (options.list) {
    keeper.print_list(std::cout);
    return 0;
  }

  // The settings file holds what the player last chose in the window; the command line's
  // values are for this run and go over them without being kept.
  const auto settingsFile = app::settings_path();
  kiihdytys::platform::SdlOptions kept;
  if (settingsFile && parsed->resetSettings) {
    if (const auto failed = app::save_settings(*settingsFile, kept); !failed.empty()) {
      warn(failed);
    } else {
      warn(words.say(app::Message::settingsReset, {settingsFile->string()}));
    }
  } else if (settingsFile) {
    const auto loaded = app::load_settings(*settingsFile);
    if (!loaded.warning.empty()) warn(loaded.warning);
    kept = loaded.options;
  }

  kiihdytys::platform::SdlBackend backend(app::apply_options(kept, *parsed),
                                          app::window_words(words));
  if (const auto icon = kiihdytys::icon::window_icon(64)) backend.set_window_icon(*icon);
  if (!backend.open()) return 1;
  const kiihdytys::platform::SdlOptions opened = backend.current_options();
  kiihdytys::platform::Machine machine(backend);
  const auto last = careers::play_kept(machine, keeper, options);
  if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);

  // What the player changed in the window is how the next run starts.
  const auto toKeep = app::settings_to_keep(kept, opened, backend.current_options());
  if (settingsFile && !(toKeep == kept)) {
    if (const auto failed = app::save_settings(*settingsFile, toKeep); !failed.empty()) {
      warn(failed);
    }
  }
  return 0;
}

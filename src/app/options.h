#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/careers/career_keeper.h"
#include "app/messages.h"
#include "app/result.h"
#include "platform/sdl/sdl_options.h"

namespace kiihdytys::app {

// What the command line asked for, for this run only. A value left empty was not given, so the
// settings file (or the default) stands; a value given wins over the file but is not written to
// it.
struct PortOptions {
  std::optional<bool> fullscreen;
  std::optional<int> windowWidth;  // --window WIDTHxHEIGHT sets both
  std::optional<int> windowHeight;
  std::optional<platform::SdlOptions::Scale> scale;
  std::optional<bool> mute;
  bool resetSettings = false;  // --reset-settings: the file's settings back to the defaults
  // --careers, --continue [NAME], --state-dir DIR.
  keeping::CareerOptions careers;
  // Recordings: --no-record (this run only: the settings file keeps its own), --record FILE
  // (instead of the recordings folder), --play FILE.
  std::optional<bool> record;
  std::string recordFile;
  std::string playFile;
};

// The largest window side --window and the settings file take (the smallest window is
// platform::kSmallestWindowWidth x kSmallestWindowHeight).
inline constexpr int kMaxWindowSide = 16384;

// Exit status for a command line the game cannot use.
inline constexpr int kUsageError = 2;

// Reads argv[1..argc-1]; argv[0] is the program's name. Never opens a window or exits. Either
// options to start the game with, or the stop: --help and --version with status 0, a command
// line the game cannot use with kUsageError, its fault and the usage hint in `words`' language.
Result<PortOptions> parse_options(int argc, const char* const* argv, const Messages& words);

// The long options parse_options takes, as --help must name them.
std::vector<std::string> option_names();

// The file's settings with the command line's values put over them.
platform::SdlOptions apply_options(platform::SdlOptions base, const PortOptions& given);

// The settings to keep after a run: the file's, with what the player changed in the window
// since it opened (full screen, size, mute) put over them. The command line's one-off values
// are in `opened` and `left` alike, so they never reach the file.
platform::SdlOptions settings_to_keep(platform::SdlOptions file, const platform::SdlOptions& opened,
                                      const platform::SdlOptions& left);

}  // namespace kiihdytys::app

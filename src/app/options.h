#pragma once

#include <optional>
#include <string>

#include "app/careers/career_keeper.h"
#include "platform/sdl/sdl_options.h"

namespace kiihdytys::app {

// What the command line asked for. A value left empty was not given, so the settings file (or
// the default) stands; a value given wins over the file.
struct PortOptions {
  std::optional<bool> fullscreen;
  std::optional<int> windowWidth;  // --window WIDTHxHEIGHT sets both
  std::optional<int> windowHeight;
  std::optional<platform::SdlOptions::Scale> scale;
  std::optional<bool> mute;
  // --careers, --continue [NAME], --state-dir DIR.
  careers::CareerOptions careers;
  // Recordings: --no-record (this run only: the settings file keeps its own), --record FILE
  // (instead of the recordings folder), --play FILE.
  std::optional<bool> record;
  std::string recordFile;
  std::string playFile;
};

// The window sizes --window accepts: anything smaller shows nothing readable.
inline constexpr int kMinWindowWidth = 160;
inline constexpr int kMinWindowHeight = 100;
inline constexpr int kMaxWindowSide = 16384;

// The outcome of reading the command line: either options to start the game with, or an exit
// status and the text to print before exiting (on stdout for 0, on stderr otherwise).
struct ParsedOptions {
  std::optional<PortOptions> options;
  int exitStatus = 0;
  std::string text;
};

// Exit status for a command line the game cannot use.
inline constexpr int kUsageError = 2;

// Reads argv[1..argc-1]; argv[0] is the program's name. Never opens a window or exits.
ParsedOptions parse_options(int argc, const char* const* argv);

// The file's settings with the command line's values put over them.
platform::SdlOptions apply_options(platform::SdlOptions base, const PortOptions& given);

// The keys of every screen, as --help prints them.
const char* key_help();

}  // namespace kiihdytys::app

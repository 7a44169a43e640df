#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/careers/folder.h"
#include "app/messages.h"
#include "platform/sdl/sdl_options.h"

namespace kiihdytys::app {

// The window as the player left it, kept between runs in an ini file:
//
//   [window]
//   fullscreen = false
//   width = 1067
//   height = 800
//   scale = sharp
//   [sound]
//   mute = false
//   [recordings]
//   record = true
//
// Only the port's own settings live there; the game itself keeps nothing.

// $XDG_CONFIG_HOME/kiihdytys/kiihdytys.ini, or ~/.config/kiihdytys/kiihdytys.ini when
// XDG_CONFIG_HOME is unset, empty or relative (as the XDG rules say); nothing without either
// (keeping::xdg_folder).
std::optional<std::filesystem::path> settings_path();

struct LoadedSettings {
  platform::SdlOptions options;  // the defaults where the file is missing or bad
  std::string warning;           // one line when the file is there but cannot be used
};

// Reads the settings (at most 64 KiB of a regular file; a byte-order mark is passed over). A
// missing file is the defaults with no warning; an unreadable file, a line
// that is neither a section, a setting nor a comment, or a known setting with a bad value, is the
// defaults and a warning. Settings it does not know are passed over (a later version may add some).
// Its lines are in the words given.
LoadedSettings load_settings(const std::filesystem::path& file,
                             const Messages& words = Messages(Language::english));

// The settings as the file's text.
std::string settings_text(const platform::SdlOptions& options);
// The settings from the file's text, or an explanation of the first bad line.
std::optional<platform::SdlOptions> parse_settings(
    const std::string& text, std::string& error,
    const Messages& words = Messages(Language::english));

// Writes the settings so that the file is either the old one or the new one whole, whatever
// happens midway: a temporary file in the same folder, flushed to disk, then renamed over the
// old. Creates the folder if needed. Returns an empty string, or one line saying what failed.
std::string save_settings(const std::filesystem::path& file, const platform::SdlOptions& options,
                          const Messages& words = Messages(Language::english));
// The same into a folder given (keeping::replace_whole, the careers' own durable write).
std::string save_settings(keeping::Folder& folder, const std::string& name,
                          const platform::SdlOptions& options,
                          const Messages& words = Messages(Language::english));

}  // namespace kiihdytys::app

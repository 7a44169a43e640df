#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/screen.h"

namespace kiihdytys::platform {

// Where F12's pictures go: $XDG_PICTURES_DIR, else ~/Pictures if it exists, else the working
// folder.
std::filesystem::path screenshot_folder();

// Writes the screen as a 1280x960 PNG (see screenshot_indices) into `folder`, named for `when`;
// a second picture within the same second gets -2, -3... before the .png rather than replacing
// the first. The path written, or nothing (with the reason in `error`).
std::optional<std::filesystem::path> save_screenshot(const Framebuffer& screen,
                                                     const std::filesystem::path& folder,
                                                     std::time_t when, std::string& error);

}  // namespace kiihdytys::platform

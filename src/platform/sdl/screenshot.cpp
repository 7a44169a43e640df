/*
 * Saves the screen as a picture file: the pixels are encoded to a PNG in memory, then written
 * under the first free name made from the local time. Failures come back as text in `error`, for
 * the caller to show.
 */
#include "platform/sdl/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/png_encode.h"
#include "platform/xdg.h"

namespace kiihdytys::platform {

std::filesystem::path screenshot_folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Returned without a look at whether the folder exists; if it does not, the write in
  // save_screenshot() fails and says so.
  if (const auto pictures = absolute_variable("XDG_PICTURES_DIR")) return *pictures;
  if (const auto home = absolute_variable("HOME")) {
    const fs::path folder = fs::path(*home) / "Pictures";
    // With `ec` an unreadable folder counts as none, where the other overload would throw.
    if (fs::is_directory(folder, ec)) return folder;
  }
  return ".";
}

namespace {

// kiihdytys-YYYYMMDD-HHMMSS.png in local time.
std::string screenshot_name(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof name, "kiihdytys-%Y%m%d-%H%M%S", &local);
  return name;
}

}  // namespace

std::optional<std::filesystem::path> save_screenshot(const Framebuffer& screen,
                                                     const std::filesystem::path& folder,
                                                     std::time_t when, std::string& error) {
  namespace fs = std::filesystem;
  const std::string png = encode_palette_png(kScreenshotWidth, kScreenshotHeight,
                                             screenshot_indices(screen.data()), kPalette);
  const std::string stem = screenshot_name(when);
  std::error_code ec;
  // The first try has the plain name, the next ones -2 to -99, so one second has room for 99
  // pictures.
  for (int n = 1; n < 100; ++n) {
    const fs::path path =
        folder / (n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png");
    if (fs::exists(path, ec)) continue;
    std::ofstream out(path, std::ios::binary);
    out << png;
    // Closing writes out what is still buffered, so a full disk shows in the test below.
    out.close();
    if (!out) {
      error = "cannot write " + path.string();
      return std::nullopt;
    }
    return path;
  }
  error = "too many pictures named " + stem;
  return std::nullopt;
}

}  // namespace kiihdytys::platform

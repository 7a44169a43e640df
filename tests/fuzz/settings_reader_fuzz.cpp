// The settings reader on arbitrary bytes: it never crashes or hangs, its one line of warning
// stays short, and settings it takes are written back as a file that reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace app = kiihdytys::app;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto options = app::parse_settings(text, error);
  if (!options) {
    if (error.size() > 300 || error.find('\n') != std::string::npos) {
      std::fprintf(stderr, "a warning of more than one short line: %s\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  const std::string written = app::settings_text(*options);
  const auto again = app::parse_settings(written, error);
  if (!again || app::settings_text(*again) != written) {
    std::fprintf(stderr, "settings read from the input do not read back as written: %s\n",
                 error.c_str());
    std::abort();
  }
  return 0;
}

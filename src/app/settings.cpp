#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/options.h"

namespace kiihdytys::app {
namespace {

using platform::SdlOptions;
namespace fs = std::filesystem;

std::string_view trim(std::string_view s) {
  const auto blank = " \t\r";
  const auto first = s.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(blank);
  return s.substr(first, last - first + 1);
}

std::optional<bool> parse_bool(std::string_view v) {
  if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return false;
  return std::nullopt;
}

std::optional<int> parse_int(std::string_view v) {
  int n = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (error != std::errc{} || end != v.data() + v.size()) return std::nullopt;
  return n;
}

std::string errno_text(int error) {
  return std::strerror(error);
}

// Writes all of text to fd, through short writes and interruptions.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<fs::path> settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config && fs::path(config).is_absolute()) {
    return fs::path(config) / "kiihdytys" / "kiihdytys.ini";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "kiihdytys" / "kiihdytys.ini";
  return std::nullopt;
}

std::string settings_text(const SdlOptions& options) {
  std::ostringstream out;
  out << "# kiihdytys: the window as it was left; written when the game ends.\n"
      << "[window]\n"
      << "fullscreen = " << (options.fullscreen ? "true" : "false") << "\n"
      << "width = " << options.windowWidth << "\n"
      << "height = " << options.windowHeight << "\n"
      << "scale = " << (options.scale == SdlOptions::Scale::Nearest ? "nearest" : "sharp") << "\n"
      << "[sound]\n"
      << "mute = " << (options.mute ? "true" : "false") << "\n"
      << "[recordings]\n"
      << "record = " << (options.record ? "true" : "false") << "\n";
  return out.str();
}

std::optional<SdlOptions> parse_settings(const std::string& text, std::string& error) {
  SdlOptions options;
  std::string section;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  bool sized = false;
  while (std::getline(in, raw)) {
    ++number;
    const std::string_view line = trim(raw);
    const auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return bad("a section needs its closing ]");
      section = std::string(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return bad("expected NAME = VALUE");
    const std::string key = std::string(trim(line.substr(0, equals))) + "@" + section;
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "fullscreen@window" || key == "mute@sound" || key == "record@recordings") {
      const auto b = parse_bool(value);
      if (!b) return bad("expected true or false, not '" + std::string(value) + "'");
      (key == "mute@sound"          ? options.mute
       : key == "record@recordings" ? options.record
                                    : options.fullscreen) = *b;
    } else if (key == "width@window" || key == "height@window") {
      const auto n = parse_int(value);
      const int least =
          key == "width@window" ? platform::kSmallestWindowWidth : platform::kSmallestWindowHeight;
      // 0 is the default size for the display.
      if (!n || (*n != 0 && (*n < least || *n > kMaxWindowSide))) {
        return bad("expected 0 or " + std::to_string(least) + " to " +
                   std::to_string(kMaxWindowSide) + ", not '" + std::string(value) + "'");
      }
      (key == "width@window" ? options.windowWidth : options.windowHeight) = *n;
      sized = true;
    } else if (key == "scale@window") {
      if (value == "sharp") {
        options.scale = SdlOptions::Scale::Sharp;
      } else if (value == "nearest") {
        options.scale = SdlOptions::Scale::Nearest;
      } else {
        return bad("expected sharp or nearest, not '" + std::string(value) + "'");
      }
    }
  }
  // A size is both sides or none.
  if (sized && (options.windowWidth == 0) != (options.windowHeight == 0)) {
    error = "width and height must both be 0 or both be set";
    return std::nullopt;
  }
  return options;
}

LoadedSettings load_settings(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec) && !ec) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad() || fs::is_directory(file, ec)) {
    return {{}, "kiihdytys: cannot read " + file.string() + "; using the default settings"};
  }
  std::string error;
  const auto options = parse_settings(text.str(), error);
  if (!options) {
    return {{}, "kiihdytys: " + file.string() + ": " + error + "; using the default settings"};
  }
  return {*options, {}};
}

std::string save_settings(const fs::path& file, const SdlOptions& options) {
  const auto fail = [&](const std::string& why) {
    return "kiihdytys: cannot save the settings in " + file.string() + ": " + why;
  };
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
  }
  std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(errno_text(errno));
  const std::string text = settings_text(options);
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return fail(errno_text(written ? errno : writeError));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    return fail(errno_text(renameError));
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace kiihdytys::app

/*
 * Turns the window, sound and recording options into ini text and back, and moves that text to and
 * from disk. Loading reads a bounded amount, parses it and falls back to default options with a
 * warning on a fault; saving builds the whole text first and hands it to the folder's replacing
 * write. The writer and the parser share no table of names, so a setting added to one has to be
 * added to the other by hand.
 */
#include "app/settings.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "app/careers/folder.h"
#include "app/careers/safe_files.h"
#include "app/options.h"
#include "platform/xdg.h"

namespace kiihdytys::app {
namespace {

using platform::SdlOptions;
namespace fs = std::filesystem;

// The carriage return counts as blank because getline strips only the newline, so files with CRLF
// endings parse too. The result is a view into the argument and must not outlive it.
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

// The whole text has to be used up: "800px" stops at the p and is refused, as are an empty value
// and a number too large for an int.
std::optional<int> parse_int(std::string_view v) {
  int n = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (error != std::errc{} || end != v.data() + v.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<fs::path> settings_path() {
  std::string why;
  const std::string folder = platform::xdg_folder("XDG_CONFIG_HOME", ".config", "", why);
  if (folder.empty()) return std::nullopt;
  return fs::path(folder) / "kiihdytys.ini";
}

// The words written here have to stay among those parse_settings accepts, or the next load rejects
// the file.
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

std::optional<SdlOptions> parse_settings(const std::string& text, std::string& error,
                                         const Messages& words) {
  SdlOptions options;
  // Empty until the first header, so a setting above it gets a key such as "width@" and is passed
  // over.
  std::string section;
  // An editor may start the file with a byte-order mark.
  std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  std::string raw;
  int number = 0;
  bool sized = false;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number in a message matches what an editor shows.
    ++number;
    const std::string_view line = trim(raw);
    const auto bad = [&](const std::string& why) {
      error = words.say(Message::settingsLine, {std::to_string(number), why});
      return std::nullopt;
    };
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" fails here, which keeps the subtraction of two below from wrapping around.
      if (line.back() != ']') return bad(words.say(Message::settingsNoBracket));
      section = std::string(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return bad(words.say(Message::settingsNoEquals));
    // Name and section are joined so that one comparison checks both: width under [window] becomes
    // "width@window". A key given twice keeps its last value.
    const std::string key = std::string(trim(line.substr(0, equals))) + "@" + section;
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "fullscreen@window" || key == "mute@sound" || key == "record@recordings") {
      const auto b = parse_bool(value);
      if (!b) return bad(words.say(Message::settingsNotBool, {keeping::cut_for_message(value)}));
      (key == "mute@sound"          ? options.mute
       : key == "record@recordings" ? options.record
                                    : options.fullscreen) = *b;
    } else if (key == "width@window" || key == "height@window") {
      const auto n = parse_int(value);
      const int least =
          key == "width@window" ? platform::kSmallestWindowWidth : platform::kSmallestWindowHeight;
      // 0 is the default size for the display.
      if (!n || (*n != 0 && (*n < least || *n > kMaxWindowSide))) {
        return bad(words.say(Message::settingsSideBad,
                             {std::to_string(least), std::to_string(kMaxWindowSide),
                              keeping::cut_for_message(value)}));
      }
      (key == "width@window" ? options.windowWidth : options.windowHeight) = *n;
      // Set even for a 0, and left false when the file names neither side, so the check after the
      // loop judges only sizes the file gave.
      sized = true;
    } else if (key == "scale@window") {
      if (value == "sharp") {
        options.scale = SdlOptions::Scale::Sharp;
      } else if (value == "nearest") {
        options.scale = SdlOptions::Scale::Nearest;
      } else {
        return bad(words.say(Message::scaleBad, {keeping::cut_for_message(value)}));
      }
    }
  }
  // A size is both sides or none.
  if (sized && (options.windowWidth == 0) != (options.windowHeight == 0)) {
    // This waits for the end because the sides may come in either order, so the message has no
    // line number. Width 1067 with height 0 ends here; 0 with 0 passes.
    error = words.say(Message::settingsHalfSize);
    return std::nullopt;
  }
  return options;
}

LoadedSettings load_settings(const fs::path& file, const Messages& words) {
  std::string text;
  if (const int e =
          keeping::read_bounded(AT_FDCWD, file.string(), keeping::kSettingsFileCap, false, text);
      e != 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist and counts as
    // missing.
    if (e == ENOENT || e == ENOTDIR) return {};
    return {{},
            words.say(Message::settingsUnreadable,
                      {file.string(),
                       keeping::read_fault_text(e, keeping::kSettingsFileCap, words.language())})};
  }
  std::string error;
  const auto options = parse_settings(text, error, words);
  // Values read before the bad line are dropped with the rest, so a caller never gets half a
  // file's settings.
  if (!options) return {{}, words.say(Message::settingsBad, {file.string(), error})};
  return {*options, {}};
}

std::string save_settings(keeping::Folder& folder, const std::string& name,
                          const SdlOptions& options, const Messages& words) {
  Message step{};
  if (const int e = keeping::replace_whole(folder, name, settings_text(options), step); e != 0) {
    return words.say(Message::settingsNotSaved,
                     {folder.path() + "/" + name, words.say(step) + ": " + std::strerror(e)});
  }
  return {};
}

std::string save_settings(const fs::path& file, const SdlOptions& options, const Messages& words) {
  std::string why;
  // A bare file name has an empty parent path, so the current folder is opened instead.
  const auto folder = keeping::open_folder(
      file.has_parent_path() ? file.parent_path().string() : std::string("."), why);
  if (!folder) return words.say(Message::settingsNotSaved, {file.string(), why});
  return save_settings(*folder, file.filename().string(), options, words);
}

}  // namespace kiihdytys::app

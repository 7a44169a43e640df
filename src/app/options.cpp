#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string_view>

#include "app/careers/career_cli.h"

#ifndef KIIHDYTYS_VERSION
#error "the build gives KIIHDYTYS_VERSION, the project's version"
#endif

namespace kiihdytys::app {
namespace {

using Scale = platform::SdlOptions::Scale;

constexpr const char* kUsageHint = "Usage: kiihdytys [OPTIONS]  (kiihdytys --help lists them)";

// The keys of each screen, for --help. The README and the manual say the same at more length.
constexpr const char* kKeyHelp = R"(Keys:
  Title screen     type your name, Enter (nothing typed: Pelaaja1)
  Garage           Up, Down move the marker; Space chooses; Esc quits the game
  Lists and shops  Up, Down move the marker; Space chooses or buys
  Dealership       Left, Right change column too
  Paint            Up, Down the next or last colour; Right stripes on, Left off;
                   Space keeps the colour (the 800 mk are paid on entering)
  Drag race        any key starts the lights; a key before green loses the
                   stake; after "GO !" any key starts your car
  Long race        Down lowers the revs: faster (the car stands above 3500, and
                   starts at 3600); Up raises them: slower; Left, Right steer
                   (not while standing); F1 sounds the horn
  Messages         any key goes on (and stops the championship's bouncing cup)
  Window           Alt+Enter or F11 full screen on and off;
                   Ctrl+M sound off and on; Pause stops the game and goes on
)";

// WIDTHxHEIGHT with both in range, or an explanation of what is wrong.
std::string check_window_size(const std::string& text, int* width, int* height) {
  const std::string malformed = "expected WIDTHxHEIGHT, e.g. 1280x800, not '" + text + "'";
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return malformed;
  int w = 0;
  int h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [wEnd, wError] = std::from_chars(begin, begin + x, w);
  const auto [hEnd, hError] = std::from_chars(begin + x + 1, end, h);
  if (wError != std::errc{} || hError != std::errc{} || wEnd != begin + x || hEnd != end) {
    return malformed;
  }
  if (w < kMinWindowWidth || h < kMinWindowHeight || w > kMaxWindowSide || h > kMaxWindowSide) {
    return "the window must be " + std::to_string(kMinWindowWidth) + "x" +
           std::to_string(kMinWindowHeight) + " to " + std::to_string(kMaxWindowSide) + "x" +
           std::to_string(kMaxWindowSide) + ", not " + text;
  }
  if (width) *width = w;
  if (height) *height = h;
  return {};
}

// A message on one line: CLI11 may put a line break inside its own.
std::string one_line(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

const char* key_help() {
  return kKeyHelp;
}

ParsedOptions parse_options(int argc, const char* const* argv) {
  CLI::App app{"A drag-racing career game in Finnish.", "kiihdytys"};
  app.footer(kKeyHelp);
  app.set_version_flag("--version", "kiihdytys " KIIHDYTYS_VERSION, "Print the version and exit");
  app.get_formatter()->column_width(24);

  // The window and the sound.
  bool fullscreen = false;
  bool mute = false;
  std::string window;
  std::string scale;
  app.add_flag("--fullscreen", fullscreen, "Start in full screen");
  app.add_option("--window", window, "The window's size in pixels, e.g. 1280x800")
      ->type_name("WIDTHxHEIGHT")
      ->check(CLI::Validator(
          [](std::string& text) { return check_window_size(text, nullptr, nullptr); }, "", ""));
  app.add_option("--scale", scale,
                 "sharp: whole pixels smoothed to 4:3 (the default);\n"
                 "nearest: each window pixel the nearest screen pixel")
      ->type_name("sharp|nearest")
      ->check(CLI::Validator(
          [](std::string& text) {
            return text == "sharp" || text == "nearest"
                       ? std::string()
                       : "expected sharp or nearest, not '" + text + "'";
          },
          "", ""));
  app.add_flag("--mute", mute, "Start with the sound off");

  // The kept careers.
  PortOptions given;
  const auto careersParsed = careers::add_career_options(app, given.careers);
  // Shown as the manual names them, within a terminal's width.
  app.get_option("--continue")
      ->type_name("[NAME]")
      ->description(
          "Take up the most recent career, or the one\nnamed (its file or its driver's name)");
  app.get_option("--state-dir")->type_name("DIR");

  // Recordings of play.
  bool noRecord = false;
  app.add_flag("--no-record", noRecord, "Keep no recording of this session");
  app.add_option("--record", given.recordFile, "Write this session's recording to FILE")
      ->type_name("FILE");
  app.add_option("--play", given.playFile, "Play a recording in the window")->type_name("FILE");

  // An option given twice counts the last time.
  for (CLI::Option* option : app.get_options()) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, app.help()};
  } catch (const CLI::CallForAllHelp&) {
    return {std::nullopt, 0, app.help()};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, 0, std::string(e.what()) + "\n"};
  } catch (const CLI::ParseError& e) {
    return {std::nullopt, kUsageError,
            "kiihdytys: " + one_line(e.what()) + "\n" + kUsageHint + "\n"};
  }

  careersParsed();
  if (app.count("--fullscreen")) given.fullscreen = fullscreen;
  if (app.count("--mute")) given.mute = mute;
  if (noRecord) given.record = false;
  if (app.count("--window")) {
    int w = 0;
    int h = 0;
    check_window_size(window, &w, &h);
    given.windowWidth = w;
    given.windowHeight = h;
  }
  if (app.count("--scale")) given.scale = scale == "nearest" ? Scale::Nearest : Scale::Sharp;
  return {given, 0, {}};
}

platform::SdlOptions apply_options(platform::SdlOptions base, const PortOptions& given) {
  if (given.fullscreen) base.fullscreen = *given.fullscreen;
  if (given.windowWidth && given.windowHeight) {
    base.windowWidth = *given.windowWidth;
    base.windowHeight = *given.windowHeight;
  }
  if (given.scale) base.scale = *given.scale;
  if (given.mute) base.mute = *given.mute;
  return base;
}

}  // namespace kiihdytys::app

/*
 * Turns the command line into PortOptions, or into a Stop with an exit status and the text to
 * print. Parser registers the options with CLI11, whose exceptions parse_options maps to help,
 * version or a one-line fault from fault_line. After a good parse the values are moved into
 * optionals, so an option that was not given stays empty. apply_options then lays those values
 * over the file's settings before a run, and settings_to_keep works out afterwards what goes back
 * to the file.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <functional>
#include <string_view>

#include "app/careers/career_cli.h"

#ifndef KIIHDYTYS_VERSION
#error "the build gives KIIHDYTYS_VERSION, the project's version"
#endif

namespace kiihdytys::app {
namespace {

using Scale = platform::SdlOptions::Scale;

// WIDTHxHEIGHT with both in range, or an explanation of what is wrong.
std::string check_window_size(const std::string& text, const Messages& words, int* width,
                              int* height) {
  const std::string malformed = words.say(Message::windowMalformed, {text});
  const auto x = text.find_first_of("xX");
  // The first x of either case splits the text, and both sides must hold something: "x600" and
  // "800x" stop here.
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return malformed;
  int w = 0;
  int h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars stops quietly at the first character that is no digit, so the end pointers are
  // compared below as well. "800x600x2" reads 800 and 600 but ends before the second x, and is
  // malformed. A number too big for an int comes back as an error and is malformed too.
  const auto [wEnd, wError] = std::from_chars(begin, begin + x, w);
  const auto [hEnd, hError] = std::from_chars(begin + x + 1, end, h);
  if (wError != std::errc{} || hError != std::errc{} || wEnd != begin + x || hEnd != end) {
    return malformed;
  }
  // from_chars takes a minus sign, so "-800x600" gets this far and is refused as out of range.
  if (w < platform::kSmallestWindowWidth || h < platform::kSmallestWindowHeight ||
      w > kMaxWindowSide || h > kMaxWindowSide) {
    const std::string largest = std::to_string(kMaxWindowSide);
    return words.say(Message::windowRange,
                     {std::to_string(platform::kSmallestWindowWidth),
                      std::to_string(platform::kSmallestWindowHeight), largest, largest, text});
  }
  // The option's validator passes null for both, as it wants only the verdict; parse_options
  // passes real targets.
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

// The parser of the game's command line. Its descriptions stay empty: --help prints the
// table's own text, which names every option (a test checks it against option_names).
struct Parser {
  // CLI11 keeps references to the fields below and writes the values into them while it parses, so
  // a Parser has to stay where it was built until its values are read.
  CLI::App app{"", "kiihdytys"};
  bool fullscreen = false;
  bool mute = false;
  bool reset = false;
  bool noRecord = false;
  std::string window;
  std::string scale;
  PortOptions given;
  // Handed back by add_career_options; parse_options runs it once the parse has succeeded.
  std::function<void()> careersParsed;

  explicit Parser(const Messages& words) {
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", "kiihdytys " KIIHDYTYS_VERSION "\nMIT License");
    app.add_flag("--fullscreen", fullscreen);
    // The validator holds `words` by reference, so the Messages must outlive the parser. Its empty
    // description keeps it out of the type name, which fault_line shows to the player.
    app.add_option("--window", window)
        ->type_name(std::string(pattern(Message::valueSize, words.language())))
        ->check(CLI::Validator(
            [&words](std::string& text) {
              return check_window_size(text, words, nullptr, nullptr);
            },
            "", ""));
    app.add_option("--scale", scale)
        ->type_name("sharp|nearest")
        ->check(CLI::Validator(
            [&words](std::string& text) {
              // To CLI11 an empty string means the value is good; other text becomes the
              // ValidationError's message.
              return text == "sharp" || text == "nearest" ? std::string()
                                                          : words.say(Message::scaleBad, {text});
            },
            "", ""));
    app.add_flag("--mute", mute);
    app.add_flag("--reset-settings", reset);
    // This must come before the two get_option calls, which throw when the option is not
    // registered yet.
    careersParsed = keeping::add_career_options(app, given.careers);
    app.get_option("--continue")
        ->type_name(std::string(pattern(Message::valueName, words.language())));
    app.get_option("--state-dir")
        ->type_name(std::string(pattern(Message::valueFolder, words.language())));
    app.add_flag("--no-record", noRecord);
    // Bound straight to the result, as is --play, so parse_options has nothing to copy for them.
    app.add_option("--record", given.recordFile)->type_name("FILE");
    app.add_option("--play", given.playFile)->type_name("FILE");
    // An option given twice counts the last time.
    for (CLI::Option* option : app.get_options()) {
      // The loop reaches the options registered so far, so a new one must be added above it. With
      // the policy, "--mute --mute" or a second --window is no error.
      option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
};

// The one line for a command line the parser refused, in the player's language.
std::string fault_line(const CLI::ParseError& e, CLI::App& app, const Messages& words) {
  // The exception's type picks the message. Of several arguments not understood, the first is
  // named.
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const auto extras = app.remaining();
    return words.say(Message::unknownOption, {extras.empty() ? std::string() : extras.front()});
  }
  const std::string what = one_line(e.what());
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // "--window: 1 required WIDTHxHEIGHT missing": the option is before the colon.
    const std::string name = what.substr(0, what.find(':'));
    // Null when the text before the colon is no option's name; the fault then falls through to the
    // parser's own words.
    if (const CLI::Option* option = app.get_option_no_throw(name)) {
      return words.say(Message::needsValue, {name, option->get_type_name()});
    }
  }
  // A value's own check already speaks the player's language.
  if (dynamic_cast<const CLI::ValidationError*>(&e)) return what;
  return words.say(Message::badOption, {what});
}

}  // namespace

// Builds a parser just to ask it for its names, so the list follows the registrations. The
// language plays no part in the result. CLI11 gives long names without dashes, hence the "--";
// short ones such as -h are left out.
std::vector<std::string> option_names() {
  const Messages words(Language::english);
  Parser parser(words);
  std::vector<std::string> names;
  for (const CLI::Option* option : parser.app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

Result<PortOptions> parse_options(int argc, const char* const* argv, const Messages& words) {
  Parser parser(words);
  CLI::App& app = parser.app;
  try {
    // Help and version requests arrive as exceptions too. Their types derive from ParseError, so
    // their handlers have to stand before the general one or they would end as usage errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Stop{0, std::string(pattern(Message::help, words.language()))};
  } catch (const CLI::CallForAllHelp&) {
    return Stop{0, std::string(pattern(Message::help, words.language()))};
  } catch (const CLI::CallForVersion& e) {
    return Stop{0, std::string(e.what()) + "\n"};
  } catch (const CLI::ParseError& e) {
    return Stop{kUsageError, "kiihdytys: " + fault_line(e, app, words) + "\n" +
                                 words.say(Message::usageHint) + "\n"};
  }

  PortOptions& given = parser.given;
  parser.careersParsed();
  // count() tells a flag that was given from one left out; without it the parser's false would
  // override a settings file that says true.
  if (app.count("--fullscreen")) given.fullscreen = parser.fullscreen;
  if (app.count("--mute")) given.mute = parser.mute;
  given.resetSettings = parser.reset;
  if (parser.noRecord) given.record = false;
  if (app.count("--window")) {
    int w = 0;
    int h = 0;
    // The validator has already accepted this text, so the second reading is for the numbers and
    // its verdict is not needed.
    check_window_size(parser.window, words, &w, &h);
    given.windowWidth = w;
    given.windowHeight = h;
  }
  if (app.count("--scale")) {
    // The validator let through just two words, so what is not "nearest" is "sharp".
    given.scale = parser.scale == "nearest" ? Scale::Nearest : Scale::Sharp;
  }
  return given;
}

platform::SdlOptions apply_options(platform::SdlOptions base, const PortOptions& given) {
  if (given.fullscreen) base.fullscreen = *given.fullscreen;
  // Width and height go over as a pair, so a size is not mixed from the file and the command line.
  if (given.windowWidth && given.windowHeight) {
    base.windowWidth = *given.windowWidth;
    base.windowHeight = *given.windowHeight;
  }
  if (given.scale) base.scale = *given.scale;
  if (given.mute) base.mute = *given.mute;
  return base;
}

// Compares the window as it opened with the window as it was left, not with the file. With mute
// off in the file and --mute given, opened and left are both muted, so the file's "off" stands. If
// either side of the size changed, both sides are taken from `left`. Scale is not compared and
// keeps the file's value.
platform::SdlOptions settings_to_keep(platform::SdlOptions file, const platform::SdlOptions& opened,
                                      const platform::SdlOptions& left) {
  if (left.fullscreen != opened.fullscreen) file.fullscreen = left.fullscreen;
  if (left.windowWidth != opened.windowWidth || left.windowHeight != opened.windowHeight) {
    file.windowWidth = left.windowWidth;
    file.windowHeight = left.windowHeight;
  }
  if (left.mute != opened.mute) file.mute = left.mute;
  return file;
}

}  // namespace kiihdytys::app

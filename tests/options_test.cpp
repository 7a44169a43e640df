// The command line: every option, bad values and unknown options, --help and --version.

#include "app/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kiihdytys::app {
namespace {

using Scale = platform::SdlOptions::Scale;

ParsedOptions parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"kiihdytys"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

struct CommandLine {
  std::vector<std::string> args;
  int status;             // exit status, or -1 when the game starts
  std::string firstLine;  // of the text printed (empty when the game starts)
};

void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "kiihdytys";
  for (const auto& a : c.args) *os << " " << a;
}

class CommandLines : public testing::TestWithParam<CommandLine> {};

TEST_P(CommandLines, ExitStatusAndFirstLine) {
  const auto& c = GetParam();
  const auto parsed = parse(c.args);
  if (c.status < 0) {
    ASSERT_TRUE(parsed.options) << parsed.text;
    EXPECT_EQ(parsed.text, "");
    return;
  }
  ASSERT_FALSE(parsed.options);
  EXPECT_EQ(parsed.exitStatus, c.status);
  EXPECT_EQ(first_line(parsed.text), c.firstLine);
  if (c.status == kUsageError) {
    // One line saying what is wrong, then the usage hint: two lines in all.
    EXPECT_EQ(parsed.text.substr(parsed.text.find('\n') + 1),
              "Usage: kiihdytys [OPTIONS]  (kiihdytys --help lists them)\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    testing::Values(
        CommandLine{{}, -1, ""}, CommandLine{{"--fullscreen"}, -1, ""},
        CommandLine{{"--mute"}, -1, ""}, CommandLine{{"--window", "1280x800"}, -1, ""},
        CommandLine{{"--window=640X400"}, -1, ""}, CommandLine{{"--scale", "nearest"}, -1, ""},
        CommandLine{{"--scale=sharp"}, -1, ""}, CommandLine{{"--careers"}, -1, ""},
        CommandLine{{"--continue"}, -1, ""}, CommandLine{{"--continue", "Ville", "--mute"}, -1, ""},
        CommandLine{{"--state-dir", "/tmp/k"}, -1, ""},
        CommandLine{{"--state-dir"}, 2, "kiihdytys: --state-dir: 1 required DIR missing"},
        CommandLine{{"--help"}, 0, "A drag-racing career game in Finnish."},
        CommandLine{{"-h"}, 0, "A drag-racing career game in Finnish."},
        // --help wins over anything else on the line, even a bad option.
        CommandLine{{"--bogus", "--help"}, 0, "A drag-racing career game in Finnish."},
        CommandLine{{"--version"}, 0, "kiihdytys 1.0"},
        CommandLine{{"--bogus"}, 2, "kiihdytys: The following argument was not expected: --bogus"},
        CommandLine{{"-x"}, 2, "kiihdytys: The following argument was not expected: -x"},
        CommandLine{{"start"}, 2, "kiihdytys: The following argument was not expected: start"},
        CommandLine{{"--window"}, 2, "kiihdytys: --window: 1 required WIDTHxHEIGHT missing"},
        CommandLine{{"--window", "800"},
                    2,
                    "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not '800'"},
        CommandLine{{"--window", "800x"},
                    2,
                    "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not '800x'"},
        CommandLine{{"--window", "x600"},
                    2,
                    "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not 'x600'"},
        CommandLine{{"--window", "-800x600"},
                    2,
                    "kiihdytys: --window: the window must be 160x120 to 16384x16384, not -800x600"},
        CommandLine{{"--window", "800x600px"},
                    2,
                    "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not '800x600px'"},
        CommandLine{{"--window", "99999999999x600"},
                    2,
                    "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not "
                    "'99999999999x600'"},
        CommandLine{{"--window", "100x100"},
                    2,
                    "kiihdytys: --window: the window must be 160x120 to 16384x16384, not 100x100"},
        CommandLine{{"--window", "160x119"},
                    2,
                    "kiihdytys: --window: the window must be 160x120 to 16384x16384, not 160x119"},
        CommandLine{{"--window", "1600x16385"},
                    2,
                    "kiihdytys: --window: the window must be 160x120 to 16384x16384, not "
                    "1600x16385"},
        CommandLine{{"--scale", "smooth"},
                    2,
                    "kiihdytys: --scale: expected sharp or nearest, not 'smooth'"},
        CommandLine{
            {"--scale", "Sharp"}, 2, "kiihdytys: --scale: expected sharp or nearest, not 'Sharp'"},
        CommandLine{{"--scale"}, 2, "kiihdytys: --scale: 1 required sharp|nearest missing"},
        CommandLine{
            {"--fullscreen=maybe"}, 2, "kiihdytys: Could not convert: --fullscreen = maybe"}));

TEST(Options, GivenValuesAreKeptAndTheRestLeftEmpty) {
  const auto none = parse({});
  ASSERT_TRUE(none.options);
  EXPECT_FALSE(none.options->fullscreen);
  EXPECT_FALSE(none.options->windowWidth);
  EXPECT_FALSE(none.options->scale);
  EXPECT_FALSE(none.options->mute);

  const auto all = parse({"--fullscreen", "--window", "1280x800", "--scale", "nearest", "--mute"});
  ASSERT_TRUE(all.options);
  EXPECT_EQ(all.options->fullscreen, true);
  EXPECT_EQ(all.options->windowWidth, 1280);
  EXPECT_EQ(all.options->windowHeight, 800);
  EXPECT_EQ(all.options->scale, Scale::Nearest);
  EXPECT_EQ(all.options->mute, true);

  // The last of a repeated option counts.
  const auto twice = parse({"--window", "800x600", "--window", "1024x768"});
  ASSERT_TRUE(twice.options);
  EXPECT_EQ(twice.options->windowWidth, 1024);
  EXPECT_EQ(twice.options->windowHeight, 768);
}

TEST(Options, TheCareersOptionsGoToTheCareers) {
  const auto none = parse({"--mute"});
  ASSERT_TRUE(none.options);
  EXPECT_FALSE(none.options->careers.list);
  EXPECT_FALSE(none.options->careers.continueCareer);

  const auto named = parse({"--state-dir", "/tmp/k", "--continue", "Ville", "--fullscreen"});
  ASSERT_TRUE(named.options);
  EXPECT_TRUE(named.options->careers.continueCareer);
  EXPECT_EQ(named.options->careers.continueName, "Ville");
  EXPECT_EQ(named.options->careers.stateDir, "/tmp/k");
  EXPECT_EQ(named.options->fullscreen, true);

  const auto latest = parse({"--continue"});
  ASSERT_TRUE(latest.options);
  EXPECT_TRUE(latest.options->careers.continueCareer);
  EXPECT_EQ(latest.options->careers.continueName, "");
  EXPECT_TRUE(parse({"--careers"}).options->careers.list);
}

TEST(Options, TheCommandLineWinsOverTheSettings) {
  platform::SdlOptions file;
  file.fullscreen = true;
  file.windowWidth = 1067;
  file.windowHeight = 800;
  file.scale = Scale::Nearest;
  file.mute = true;

  const auto kept = apply_options(file, *parse({}).options);
  EXPECT_TRUE(kept.fullscreen);
  EXPECT_EQ(kept.windowWidth, 1067);
  EXPECT_EQ(kept.scale, Scale::Nearest);
  EXPECT_TRUE(kept.mute);

  const auto over =
      apply_options(file, *parse({"--window", "640x480", "--scale", "sharp"}).options);
  EXPECT_TRUE(over.fullscreen);
  EXPECT_EQ(over.windowWidth, 640);
  EXPECT_EQ(over.windowHeight, 480);
  EXPECT_EQ(over.scale, Scale::Sharp);
  EXPECT_TRUE(over.mute);
}

TEST(Options, HelpListsEveryOptionAndTheKeysOfEveryScreen) {
  const auto help = parse({"--help"}).text;
  for (const char* want : {"Usage: kiihdytys [OPTIONS]", "--help", "--version", "--fullscreen",
                           "--window WIDTHxHEIGHT", "--scale sharp|nearest", "--mute",
                           "Title screen", "Garage", "Dealership", "Paint", "Drag race",
                           "Long race", "Down lowers the revs", "F1", "Esc", "Alt+Enter"}) {
    EXPECT_NE(help.find(want), std::string::npos) << want;
  }
  // Nothing wider than a terminal's 80 columns.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace kiihdytys::app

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

// Puts the program name first, as a shell would, so the options start at argv[1]. The pointers in
// argv borrow the strings of args, which outlive the call. The result holds either the parsed
// options or a stop with the text to print and the exit status.
Result<PortOptions> parse(const std::vector<std::string>& args,
                          Language language = Language::english) {
  std::vector<const char*> argv{"kiihdytys"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_options(static_cast<int>(argv.size()), argv.data(), Messages(language));
}

// Columns on a terminal: UTF-8 characters, not bytes.
std::size_t columns(const std::string& line) {
  // Every byte counts except UTF-8 continuation bytes, whose top two bits are 10. "Käyttö" has 8
  // bytes, but the second byte of each ä and ö is skipped, which gives 6. This takes each
  // character to be one column wide.
  std::size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Without a newline, find returns npos and substr hands back the whole text, so a one-line text
// needs no special case.
std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// One row of the table below. It is an aggregate filled by position, so language stays last: rows
// that leave it out are parsed in English.
struct CommandLine {
  std::vector<std::string> args;
  int status;             // exit status, or -1 when the game starts
  std::string firstLine;  // of the text printed (empty when the game starts)
  Language language = Language::english;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLine. A failing row then shows as the command line typed rather than as raw bytes. The
// language is not shown, and arguments are not quoted.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "kiihdytys";
  for (const auto& a : c.args) *os << " " << a;
}

class CommandLines : public testing::TestWithParam<CommandLine> {};

// Runs once for each row of the table. A row with a negative status ends as soon as parsing
// succeeds; the others go on to compare status and text.
TEST_P(CommandLines, ExitStatusAndFirstLine) {
  const auto& c = GetParam();
  const auto parsed = parse(c.args, c.language);
  if (c.status < 0) {
    // The streamed text is evaluated only when the assertion fails, so stop() is asked for only
    // when there is a stop to show.
    ASSERT_TRUE(parsed) << parsed.stop().text;
    return;
  }
  // An ASSERT, not an EXPECT, because the lines below read the stop, which a successful parse does
  // not have.
  ASSERT_FALSE(parsed);
  const std::string& text = parsed.stop().text;
  EXPECT_EQ(parsed.stop().status, c.status);
  EXPECT_EQ(first_line(text), c.firstLine);
  // Help and version texts end with status 0 and have only their first line checked. For a usage
  // error, everything after the first newline must equal the hint exactly, so an extra line fails.
  // With no newline at all, npos + 1 wraps to 0 and the whole text is compared, which fails too.
  if (c.status == kUsageError) {
    // One line saying what is wrong, then the usage hint: two lines in all.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              std::string(pattern(Message::usageHint, c.language)) + "\n");
  }
}

// GoogleTest numbers the rows by position, so a row put in the middle renumbers those after it.
// The size rows separate two messages: text that does not read as two numbers, including one too
// large such as 99999999999, gets the format message, while a readable size gets the range
// message. 160x119 and 1600x16385 lie one step outside the limits. When two options are unknown,
// as in "--bogus -x", the first is named.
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
            {"--fullscreen=maybe"}, 2, "kiihdytys: Could not convert: --fullscreen = maybe"},
        // In Finnish, every fault of the command line and the help.
        CommandLine{{"--help"}, 0, "Kiihdytyskisojen urapeli suomeksi.", Language::finnish},
        CommandLine{{"--version"}, 0, "kiihdytys 1.0", Language::finnish},
        CommandLine{
            {"--bogus", "-x"}, 2, "kiihdytys: tuntematon valinta: --bogus", Language::finnish},
        CommandLine{
            {"--window"}, 2, "kiihdytys: --window: arvo LEVEYSxKORKEUS puuttuu", Language::finnish},
        CommandLine{{"--window", "big"},
                    2,
                    "kiihdytys: --window: odotettiin LEVEYSxKORKEUS, esim. 1280x800, ei 'big'",
                    Language::finnish},
        CommandLine{{"--window", "100x100"},
                    2,
                    "kiihdytys: --window: ikkunan koko on 160x120 - 16384x16384, ei 100x100",
                    Language::finnish},
        CommandLine{{"--scale", "smooth"},
                    2,
                    "kiihdytys: --scale: odotettiin sharp tai nearest, ei 'smooth'",
                    Language::finnish},
        CommandLine{{"--fullscreen=maybe"},
                    2,
                    "kiihdytys: virheellinen komentorivi: Could not convert: --fullscreen = maybe",
                    Language::finnish},
        CommandLine{{"--mute", "--reset-settings"}, -1, "", Language::finnish}));

// An option that was not given must differ from one given as false or as some default, because
// apply_options lets the settings file decide only where the command line said nothing.
TEST(Options, GivenValuesAreKeptAndTheRestLeftEmpty) {
  const auto none = parse({});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->fullscreen);
  EXPECT_FALSE(none->windowWidth);
  EXPECT_FALSE(none->scale);
  EXPECT_FALSE(none->mute);

  const auto all = parse({"--fullscreen", "--window", "1280x800", "--scale", "nearest", "--mute"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->fullscreen, true);
  EXPECT_EQ(all->windowWidth, 1280);
  EXPECT_EQ(all->windowHeight, 800);
  EXPECT_EQ(all->scale, Scale::Nearest);
  EXPECT_EQ(all->mute, true);

  // The last of a repeated option counts.
  const auto twice = parse({"--window", "800x600", "--window", "1024x768"});
  // Both numbers must come from the second --window; a mix such as 1024x600 would mean that width
  // and height were stored separately.
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->windowWidth, 1024);
  EXPECT_EQ(twice->windowHeight, 768);
}

TEST(Options, TheCareersOptionsGoToTheCareers) {
  const auto none = parse({"--mute"});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->careers.list);
  EXPECT_FALSE(none->careers.continueCareer);

  // --continue takes "Ville" as its name but leaves --fullscreen to be read as an option of its
  // own. The careers' options and the window's can be mixed in any order.
  const auto named = parse({"--state-dir", "/tmp/k", "--continue", "Ville", "--fullscreen"});
  ASSERT_TRUE(named);
  EXPECT_TRUE(named->careers.continueCareer);
  EXPECT_EQ(named->careers.continueName, "Ville");
  EXPECT_EQ(named->careers.stateDir, "/tmp/k");
  EXPECT_EQ(named->fullscreen, true);

  // The name may be left out, so continueCareer, not the name, tells whether the option was given.
  const auto latest = parse({"--continue"});
  ASSERT_TRUE(latest);
  EXPECT_TRUE(latest->careers.continueCareer);
  EXPECT_EQ(latest->careers.continueName, "");
  EXPECT_TRUE(parse({"--careers"})->careers.list);
}

TEST(Options, TheCommandLineWinsOverTheSettings) {
  // Stands for the settings file. Its scale is Nearest because a fresh SdlOptions has Sharp, so a
  // scale that had fallen back to the default would show.
  platform::SdlOptions file;
  file.fullscreen = true;
  file.windowWidth = 1067;
  file.windowHeight = 800;
  file.scale = Scale::Nearest;
  file.mute = true;

  // An empty command line must change nothing.
  const auto kept = apply_options(file, *parse({}));
  EXPECT_TRUE(kept.fullscreen);
  EXPECT_EQ(kept.windowWidth, 1067);
  EXPECT_EQ(kept.scale, Scale::Nearest);
  EXPECT_TRUE(kept.mute);

  // The merge goes field by field: the size and scale given here replace the file's, while
  // fullscreen and mute, not given, still come from the file.
  const auto over = apply_options(file, *parse({"--window", "640x480", "--scale", "sharp"}));
  EXPECT_TRUE(over.fullscreen);
  EXPECT_EQ(over.windowWidth, 640);
  EXPECT_EQ(over.windowHeight, 480);
  EXPECT_EQ(over.scale, Scale::Sharp);
  EXPECT_TRUE(over.mute);
}

// settings_to_keep compares the options the window opened with and those it was left with. Only a
// difference between the two is written over the file's values, so an option given for one run
// does not reach the file just by having been in force.
TEST(Options, OneOffOptionsAreNotKeptButWhatThePlayerChangesIs) {
  platform::SdlOptions file;
  file.windowWidth = 1067;
  file.windowHeight = 800;
  // The run: --fullscreen --window 640x480 --scale nearest --mute over the file.
  const auto opened = apply_options(
      file, *parse({"--fullscreen", "--window", "640x480", "--scale", "nearest", "--mute"}));
  // Left as it opened: the file stays as it was.
  EXPECT_TRUE(settings_to_keep(file, opened, opened) == file);

  // Each thing the player changed in the window, and only that, is kept.
  struct Change {
    // change is applied to the options as opened, to play the player's part; expect is applied to
    // a copy of the file, to build the result wanted. Both are plain function pointers, so the
    // lambdas below cannot capture anything.
    const char* what;
    void (*change)(platform::SdlOptions&);
    void (*expect)(platform::SdlOptions&);
  };
  const Change changes[] = {
      {"full screen off", [](platform::SdlOptions& o) { o.fullscreen = false; },
       [](platform::SdlOptions& o) { o.fullscreen = false; }},
      {"the size", [](platform::SdlOptions& o) { o.windowWidth = 900; },
       [](platform::SdlOptions& o) {
         // Width and height are kept as a pair. The window opened at 640x480 and only the width
         // changed, yet the file's 1067x800 must become 900x480, the size the player saw, and not
         // 900x800.
         o.windowWidth = 900;
         o.windowHeight = 480;
       }},
      {"the sound on", [](platform::SdlOptions& o) { o.mute = false; },
       [](platform::SdlOptions& o) { o.mute = false; }},
  };
  for (const Change& c : changes) {
    // Each row starts from a fresh copy, so one row's change does not carry into the next.
    platform::SdlOptions left = opened;
    c.change(left);
    platform::SdlOptions want = file;
    c.expect(want);
    const auto kept = settings_to_keep(file, opened, left);
    EXPECT_TRUE(kept == want) << c.what;
    // The run used Nearest from the command line and the file has the default Sharp, so Nearest
    // here would mean that the one-off option had leaked into the settings.
    EXPECT_EQ(kept.scale, Scale::Sharp) << c.what << ": --scale is never kept";
  }
}

TEST(Options, HelpListsEveryOptionAndTheKeysOfEveryScreen) {
  struct Want {
    Language language;
    std::vector<std::string> texts;
  };
  // Key names are the same in both languages, so they are listed once and added to each language's
  // texts below.
  const std::vector<std::string> keys = {"Alt+Enter", "F11", "F12",   "Ctrl+M", "Pause",
                                         "Esc",       "F1",  "Enter", "Start"};
  const Want wants[] = {
      {Language::english,
       {"Usage: kiihdytys [OPTIONS]", "--window WIDTHxHEIGHT", "--scale sharp|nearest",
        "Title screen", "Garage", "Dealership", "Paint", "Drag race", "Long race",
        "Down lowers the revs", "keypad Enter", "any key", "Game pad", "this run"}},
      {Language::finnish,
       {"Käyttö: kiihdytys [VALINNAT]", "--window LEVEYSxKORKEUS", "--scale sharp|nearest",
        "Alkuruutu", "Talli", "Autokauppa", "Maalaus", "Kiihdytys", "Pitkä kisa",
        "Alas laskee kierroksia", "numeronäppäimistön Enter", "mitä tahansa näppäintä",
        "Peliohjain", "sitä kertaa"}},
  };
  for (const Want& w : wants) {
    const auto parsed = parse({"--help"}, w.language);
    ASSERT_FALSE(parsed);
    const std::string& help = parsed.stop().text;
    std::vector<std::string> all = w.texts;
    all.insert(all.end(), keys.begin(), keys.end());
    // The names come from the parser's side, so an option added there without a line in the help
    // fails this test in both languages.
    for (const std::string& name : option_names()) all.push_back(name);
    for (const std::string& want : all) EXPECT_NE(help.find(want), std::string::npos) << want;
    // Nothing wider than a terminal's 80 columns.
    std::istringstream lines(help);
    // A line of exactly 80 columns passes. Counting bytes instead would reject Finnish lines that
    // fit, since ä and ö take two bytes each. EXPECT lets the loop go on and report every line
    // that is too wide.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), 80u) << line;
  }
}

}  // namespace
}  // namespace kiihdytys::app

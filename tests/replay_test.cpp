// The replay tool's script language: parsing, what each command waits for, and determinism.
#include "app/replay/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/monkey.h"
#include "support/replays.h"

namespace kiihdytys::replay {
namespace {

namespace fs = std::filesystem;

// Parses a script and plays it with no observer, with outputs and kept careers looked up under
// `base`. A script that does not parse fails the test but does not stop it: gtest's ASSERT macros
// need a function returning void, so the caller gets a default Outcome and its own checks go on.
Outcome run(const std::string& text, const fs::path& base = {}) {
  std::string error;
  auto script = parse_script(text, error);
  EXPECT_TRUE(script) << error;
  return script ? run_script(*script, nullptr, base) : Outcome{};
}

// Reads in binary so that pictures compare byte for byte. A file that cannot be opened comes back
// as an empty string, with no error, which is why outputs() below checks for emptiness.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReplayScript, BadLinesAreReportedWithTheirNumbers) {
  // Both strings are kept in named variables because the table stores only their c_str() pointers.
  // The message quotes 40 of the 100000 letters and then an ellipsis, so an endless word cannot
  // flood the error line.
  const std::string longCommand = std::string(100000, 'q') + " 1\n";
  const std::string longCommandError = "line 1: unknown command '" + std::string(40, 'q') + "…'";
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key Enter\nfly away\n", "line 2: unknown command 'fly'"},
      {"# comment\n\nkey F11\n", "line 3: unknown key 'F11'"},
      {"key Pause\n", "line 1: unknown key 'Pause'"},
      {"key Down x0\n", "line 1: expected a count such as x3 after the key, at most x1000000"},
      {"key Down 3\n", "line 1: expected a count such as x3 after the key, at most x1000000"},
      {"key Down x1000001\n",
       "line 1: expected a count such as x3 after the key, at most x1000000"},
      {"key Down x2147483647\n",
       "line 1: expected a count such as x3 after the key, at most x1000000"},
      {"wait soon\n", "line 1: wait takes a whole number of milliseconds, at most 1000000000"},
      {"wait -5\n", "line 1: wait takes a whole number of milliseconds, at most 1000000000"},
      {"wait 1000000001\n",
       "line 1: wait takes a whole number of milliseconds, at most 1000000000"},
      {"wait 9223372036854775807\n",
       "line 1: wait takes a whole number of milliseconds, at most 1000000000"},
      {"wait 99999999999999999999999\n",
       "line 1: wait takes a whole number of milliseconds, at most 1000000000"},
      {"set nosuch 1\n", "line 1: no field named 'nosuch'"},
      {"set money 40000\n", "line 1: bad value '40000' for money"},
      {"set fuel lots\n", "line 1: bad value 'lots' for fuel"},
      {"shot\n", "line 1: shot needs a file name"},
      // Outputs stay in the output folder; what the script names is cut in the message.
      {"shot /tmp/x.png\n",
       "line 1: shot /tmp/x.png: an output stays inside the output folder (no absolute path, no "
       "..)"},
      {"state ../x.json\n",
       "line 1: state ../x.json: an output stays inside the output folder (no absolute path, no "
       "..)"},
      {"save a/../../x.json\n",
       "line 1: save a/../../x.json: an output stays inside the output folder (no absolute path, "
       "no ..)"},
      {longCommand.c_str(), longCommandError.c_str()},
  };
  for (const Case& c : cases) {
    std::string error;
    // Nothing is played here: each of these faults, the output paths included, must already be
    // found while parsing, before a single key reaches the game.
    EXPECT_FALSE(parse_script(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// A set line takes every value its field's type holds, also far outside what the game itself
// ever stores there, and refuses the rest with its line number.
TEST(ReplayScript, SetTakesWhatTheFieldsTypeHoldsAndRefusesTheRest) {
  struct Case {
    const char* line;
    const char* stored;  // as the state writes it; nullptr for a refused line
  };
  // Whole numbers are tried at both ends of the signed 16-bit range and one step beyond, so 32767
  // is stored and 32768 refused. For floats, the largest finite value of either sign and the tiny
  // 1e-40 are kept, while 1e39, nan and the infinities are refused. The state writes floats in a
  // shorter form, so the text stored can differ from the text set.
  const Case cases[] = {
      {"set markerY 25", "25"},
      {"set markerY -1", "-1"},
      {"set markerY 32767", "32767"},
      {"set markerY -32768", "-32768"},
      {"set bodyKit 140", "140"},
      {"set rivalPace 3.40282347e+38", "3.4028235e+38"},
      {"set rivalPace -3.40282347e+38", "-3.4028235e+38"},
      {"set rivalPace 1e-40", "1e-40"},
      {"set markerY 32768", nullptr},
      {"set markerY -32769", nullptr},
      {"set cursorRow 99999999999999999999", nullptr},
      {"set gearboxLevel 1.5", nullptr},
      {"set stake 12abc", nullptr},
      {"set stake 0x10", nullptr},
      {"set stake ten", nullptr},
      {"set bodyKit", nullptr},
      {"set fuel 1e39", nullptr},
      {"set fuel nan", nullptr},
      {"set fuel inf", nullptr},
      {"set fuel -inf", nullptr},
      {"set rating 1.2.3", nullptr},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    // Takes the word between "set " and the next space: in "set markerY 25" the space is at 11, so
    // 7 characters from 4 give "markerY". With no value there is no second space, and substr stops
    // at the end of the line.
    const std::string name = line.substr(4, line.find(' ', 4) - 4);
    std::string error;
    const auto script = parse_script(std::string("key Enter\n") + c.line + "\n", error);
    if (!c.stored) {
      EXPECT_FALSE(script) << c.line;
      // rfind with position 0 finds only a match at the very start, so this means "begins with";
      // the rest of the message, which quotes the value, is left free.
      EXPECT_EQ(error.rfind("line 2: bad value", 0), 0u) << c.line << ": " << error;
      continue;
    }
    ASSERT_TRUE(script) << c.line << ": " << error;
    EXPECT_EQ(testing::json_field(run_script(*script).stateJson, name), c.stored) << c.line;
  }
}

// A sponsor number far off the sponsor table, set while the sponsor screen is open: the redraw
// offers the nearest sponsor instead of reading past the table.
TEST(ReplayScript, AnyMarkerOnTheSponsorScreenOffersASponsor) {
  // Two markers lie past either end of the table; 32767 and -32768 are also the extremes that
  // markerY holds, where careless arithmetic on it would overflow. The set lines before the Space
  // give the car and levels with which the screen opens, and the last Down makes the game act on
  // the marker.
  for (const char* marker : {"25", "-1", "32767", "-32768"}) {
    const Outcome o =
        run(std::string("key Enter\nset carName Fiat 127\nset engineLevel 9\n") +
            "set gearboxLevel 8\nset carbLevel 10\nset bodyKit 3\nkey Down x2\nkey Space\n" +
            "set markerY " + marker + "\nkey Down\n");
    EXPECT_EQ(o.exitStatus, 0) << marker;
    EXPECT_EQ(testing::json_field(o.stateJson, "screen"), "\"sponsor_screen\"") << marker;
    // The sign alone decides the expected sponsor: a negative marker is brought to one end of the
    // table and a large positive one to the other.
    EXPECT_EQ(testing::json_field(o.stateJson, "promoText"),
              marker[0] == '-' ? "\"Mobil 1\"" : "\"Castrol\"")
        << marker;
  }
}

TEST(ReplayScript, NamesTheKeysAsAPcSendsThem) {
  struct Case {
    const char* name;
    // The special keys are two bytes, a zero and then a code. The explicit length of 2 matters:
    // built from a plain literal, the view would stop at the zero and Down would be empty.
    std::string_view key;
  };
  const Case cases[] = {
      {"Space", " "},
      {"Esc", "\x1b"},
      {"Enter", "\r"},
      {"Backspace", "\b"},
      {"Tab", "\t"},
      {"Up", std::string_view("\0\x48", 2)},
      {"Down", std::string_view("\0\x50", 2)},
      {"Left", std::string_view("\0\x4b", 2)},
      {"Right", std::string_view("\0\x4d", 2)},
      {"F1", std::string_view("\0\x3b", 2)},
      {"F2", std::string_view("\0\x3c", 2)},
      {"F6", std::string_view("\0\x40", 2)},
      {"F10", std::string_view("\0\x44", 2)},
      {"Home", std::string_view("\0\x47", 2)},
      {"PgUp", std::string_view("\0\x49", 2)},
      {"End", std::string_view("\0\x4f", 2)},
      {"PgDn", std::string_view("\0\x51", 2)},
      {"Ins", std::string_view("\0\x52", 2)},
      {"Del", std::string_view("\0\x53", 2)},
      {"q", "q"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto script = parse_script(std::string("key ") + c.name + " x2\n", error);
    ASSERT_TRUE(script) << c.name << ": " << error;
    // "x2" must stay one command with a repeat of 2, not become two commands. The check is an
    // ASSERT because the lines below index the first command.
    ASSERT_EQ(script->commands.size(), 1u) << c.name;
    EXPECT_EQ(script->commands[0].key, c.key) << c.name;
    EXPECT_EQ(script->commands[0].repeat, 2) << c.name;
  }
}

TEST(ReplayScript, RunsToTheFirstQuestionThenEachKeyUntilTheGameAsksAgain) {
  // An empty script still runs the game up to its first question, so the title screen has already
  // done its work when the state is taken.
  const Outcome before = run("");
  EXPECT_EQ(testing::json_field(before.stateJson, "screen"), "\"start_up\"");
  EXPECT_EQ(testing::json_field(before.stateJson, "money"), "10000")
      << "the title screen set up the career";

  const Outcome garage = run("type Ville\nkey Enter\nkey Down x3\nkey Up\n");
  EXPECT_EQ(testing::json_field(garage.stateJson, "screen"), "\"garage_screen\"");
  EXPECT_EQ(testing::json_field(garage.stateJson, "playerName"), "\"Ville\"");
  // Enter leaves the marker at 45, as other tests here check; three steps down and one up are a
  // net two, ending at 75, fifteen to a step.
  EXPECT_EQ(testing::json_field(garage.stateJson, "markerY"), "75");
  EXPECT_EQ(testing::json_field(garage.stateJson, "ended"), "false");
}

TEST(ReplayScript, WaitLetsGameTimePassAndSetChangesTheRecord) {
  const Outcome a = run("key Enter\nwait 1000\n");
  const Outcome b = run("key Enter\nwait 3000\n");
  const long ta = std::stol(testing::json_field(a.stateJson, "time_ms"));
  const long tb = std::stol(testing::json_field(b.stateJson, "time_ms"));
  EXPECT_GE(ta, 1000);
  // Both runs reach the wait at the same game time, so the start cancels out and the difference is
  // that of the waits, 3000 - 1000. The tolerance of 1 covers the rounding to whole milliseconds.
  EXPECT_NEAR(static_cast<double>(tb - ta), 2000, 1);
  // Set while the title is still open, these values must survive the step into the garage that
  // Enter brings.
  const Outcome set = run("set money 123\nset carName Fiat 127\nset fuel 12.5\nkey Enter\n");
  EXPECT_EQ(testing::json_field(set.stateJson, "money"), "123");
  EXPECT_EQ(testing::json_field(set.stateJson, "carName"), "\"Fiat 127\"");
  EXPECT_EQ(testing::json_field(set.stateJson, "fuel"), "12") << "the garage drops the half litre";
}

TEST(ReplayScript, AfterTheEndKeysDoNothingButOutputsStillWork) {
  const fs::path dir =
      fs::temp_directory_path() / ("kiihdytys-replay-end-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Esc in the garage ends the game. The Down, the letters and the long wait after it must each be
  // passed over without hanging, so that the script still reaches its state line.
  const Outcome o =
      run("key Enter\nkey Esc\nkey Down\ntype abc\nwait 100000\nstate after.json\n", dir);
  EXPECT_EQ(o.exitStatus, 0);
  EXPECT_EQ(testing::json_field(o.stateJson, "ended"), "true");
  // The marker is still where Enter left it; a Down that had been taken would have moved it to 60.
  EXPECT_EQ(testing::json_field(o.stateJson, "markerY"), "45");
  std::ifstream in(dir / "after.json");
  std::stringstream s;
  s << in.rdbuf();
  // The file must hold the very text the outcome carries, since nothing after the end can change
  // the record between the two.
  EXPECT_EQ(s.str(), o.stateJson);
  fs::remove_all(dir);
}

TEST(ReplayScript, AnOutputThatCannotBeWrittenFailsWithItsLine) {
  // Nobody, root included, makes files in /proc.
  const Outcome o = run("key Enter\nshot x.png\n", "/proc");
  EXPECT_EQ(o.exitStatus, 2);
  // Only the start is compared, as the reason in the parentheses comes from the system.
  EXPECT_EQ(o.error.rfind("line 2: cannot write x.png (", 0), 0u) << o.error;
}

// What `continue` reads is a regular kept career of at most 1 MiB: a folder, a FIFO, an endless
// device or a file nested deep stops the script with its line and status 2, at once.
TEST(ReplayScript, ContinueReadsOnlyAKeptCareerFile) {
  const fs::path dir =
      fs::temp_directory_path() / ("kiihdytys-replay-continue-" + std::to_string(::getpid()));
  // Clears what an earlier run under the same process number may have left: mkfifo and
  // create_symlink both fail on a name that exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here,
  // so a reader that opened it plainly would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  // About 140 KB, well under the 1 MiB limit, so it is the depth that must stop it and not the
  // size. The stream is a temporary, closed at the end of this statement, so the file is complete
  // before any script reads it.
  std::ofstream(dir / "deep") << "{\"format\": \"kiihdytys-career\", \"version\": "
                              << std::string(70000, '[') << std::string(70000, ']') << "}";
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"folder", "line 2: cannot read folder (not a regular file)"},
      {"fifo", "line 2: cannot read fifo (not a regular file)"},
      {"zero", "line 2: cannot read zero (not a regular file)"},
      {"missing", "line 2: cannot read missing (No such file or directory)"},
      {"deep", "line 2: deep: nested deeper than 8"},
  };
  for (const auto& c : cases) {
    const Outcome o = run("# a kept career\ncontinue " + std::string(c.file) + "\n", dir);
    EXPECT_EQ(o.exitStatus, 2) << c.file;
    EXPECT_EQ(o.error, c.says);
  }
  fs::remove_all(dir);
}

// An output never goes through a link that stands at its name or on its way, and replaces what
// is there whole; subfolders of the output folder are made as needed.
TEST(ReplayScript, OutputsStayInTheirFolderAndNeverFollowALink) {
  const fs::path dir =
      fs::temp_directory_path() / ("kiihdytys-replay-links-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The output folder lies one level below `dir`, which leaves victim.txt outside it, reachable
  // only through the two links made below.
  fs::create_directories(dir / "out");
  std::ofstream(dir / "victim.txt") << "not the game's";
  fs::create_symlink(dir / "victim.txt", dir / "out" / "state.json");
  fs::create_symlink(dir, dir / "out" / "up");
  const Outcome o = run("key Enter\nstate state.json\ntones sub/deeper/tones.txt\n", dir / "out");
  EXPECT_EQ(o.exitStatus, 0) << o.error;
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "state.json"));
  EXPECT_EQ(testing::json_field(read_all(dir / "out" / "state.json"), "markerY"), "45");
  EXPECT_TRUE(fs::is_regular_file(dir / "out" / "sub" / "deeper" / "tones.txt"));
  // This path has no leading slash and no "..", so it parses; the link "up" can only be caught
  // when the file is written, hence status 2 from the run.
  const Outcome through = run("key Enter\nstate up/victim.txt\n", dir / "out");
  EXPECT_EQ(through.exitStatus, 2);
  EXPECT_NE(through.error.find("cannot write up/victim.txt"), std::string::npos) << through.error;
  // Checked once after both runs, this covers the link at the output's own name and the link on
  // its way.
  EXPECT_EQ(read_all(dir / "victim.txt"), "not the game's");
  fs::remove_all(dir);
}

TEST(ReplayScript, SameScriptSameResultAndOneKeyChangesIt) {
  const std::string script = "type Ab\nkey Enter\nkey Down\nwait 250\nkey Up\nkey Down x2\n";
  const Outcome first = run(script);
  const Outcome second = run(script);
  EXPECT_EQ(first.stateJson, second.stateJson);
  std::string changed = script;
  // "key Dn" is no key name, so the changed script is refused. It also marks the spot for the next
  // replacement, since "key Down" does not contain it.
  changed.replace(changed.find("key Up"), 6, "key Dn");
  std::string error;
  EXPECT_FALSE(parse_script(changed, error));
  // Esc in place of Up ends the game there, and the two Downs after it no longer count.
  changed.replace(changed.find("key Dn"), 6, "key Esc");
  EXPECT_NE(run(changed).stateJson, first.stateJson);
}

// A script without its own outputs, with a picture halfway and the picture, the tones and the
// record at the end.
std::string with_outputs(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    // The script's own outputs go, so that each run writes the same four files whatever the script
    // asked for.
    if (line.rfind("shot ", 0) == 0 || line.rfind("state ", 0) == 0 ||
        line.rfind("tones ", 0) == 0) {
      continue;
    }
    lines.push_back(line);
  }
  // Halfway is counted in lines, not game time: of 7 lines, 3 come before the picture. An empty
  // script gets it as its only line.
  lines.insert(lines.begin() + static_cast<long>(lines.size() / 2), "shot half.png");
  std::string out;
  // getline took the newlines off; putting one after each line also keeps a last line that had
  // none from running into "shot end.png".
  for (const std::string& line : lines) out += line + "\n";
  for (const char* f : {"shot end.png", "tones tones.txt", "state state.json"}) {
    out += std::string(f) + "\n";
  }
  return out;
}

// Every output of a run, by file name.
std::map<std::string, std::string> outputs(const std::string& script, const fs::path& dir) {
  fs::create_directories(dir);
  const Outcome o = run(with_outputs(script), dir);
  EXPECT_EQ(o.exitStatus, 0) << o.error;
  std::map<std::string, std::string> files;
  for (const char* name : {"half.png", "end.png", "tones.txt", "state.json"}) {
    files[name] = read_all(dir / name);
    // Two runs that both failed to write a file would otherwise agree on it, so an empty or absent
    // output is a failure in itself.
    EXPECT_FALSE(files[name].empty()) << name;
  }
  return files;
}

// The first key of the script otherwise: the first letter of the name, or a letter for an
// empty name.
std::string one_key_changed(std::string script) {
  size_t at = 0;
  while (at < script.size() && script[at] == '#') at = script.find('\n', at) + 1;
  // Without a name to alter, a typed Z is put in ahead of the script's first command instead.
  if (script.compare(at, 5, "type ") != 0 || at + 5 >= script.size()) {
    return script.insert(at, "type Z\n");
  }
  char& first = script[at + 5];
  // "type Ville" becomes "type Zille". A name that already begins with Z gets Y, so the script
  // returned is never the one given.
  first = first == 'Z' ? 'Y' : 'Z';
  return script;
}

// Which outputs two runs disagree on.
std::string differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    // count comes first because at() throws on a name that is not there. Each name is added with a
    // space before it, to follow straight on from "differ in" in the failure message.
    if (b.count(name) == 0 || b.at(name) != bytes) names += " " + name;
  }
  return names.empty() ? " none" : names;
}

TEST(ReplayScript, TheSameScriptGivesTheSameBytesAndOneKeyChangedGivesOthers) {
  struct Case {
    std::string name;
    std::string script;
  };
  std::vector<Case> cases;
  for (const char* file : {"typical_run.txt", "long_race.txt", "championship.txt"}) {
    cases.push_back({file, read_all(fs::path(KIIHDYTYS_TEST_DIR) / "replays" / file)});
  }
  for (const std::uint64_t seed : {3u, 25u}) {
    cases.push_back(
        {"monkey seed " + std::to_string(seed), testing::monkey_script(seed, 60).text()});
  }
  const fs::path dir =
      fs::temp_directory_path() / ("kiihdytys-determinism-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    // Each run has its own folder, so the second cannot pass by reading the files of the first.
    // The folders are used again by the next case, whose outputs replace these.
    const auto first = outputs(c.script, dir / "first");
    const auto second = outputs(c.script, dir / "second");
    // A plain comparison inside EXPECT_TRUE, as EXPECT_EQ would print the bytes of the pictures on
    // a failure; differing() gives just the file names.
    EXPECT_TRUE(first == second) << c.name << ": two runs differ in" << differing(first, second);
    const auto changed = outputs(one_key_changed(c.script), dir / "changed");
    // Only the record has to change. It holds the player's name, so a changed letter there shows
    // even if the pictures and tones come out alike.
    EXPECT_TRUE(first.at("state.json") != changed.at("state.json"))
        << c.name << ": a changed key left the record as it was";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kiihdytys::replay

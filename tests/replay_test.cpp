// The replay tool's script language: parsing, what each command waits for, and determinism.
#include "app/replay/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiihdytys::replay {
namespace {

namespace fs = std::filesystem;

Outcome run(const std::string& text) {
  std::string error;
  auto script = parse_script(text, error);
  EXPECT_TRUE(script) << error;
  return script ? run_script(*script) : Outcome{};
}

// One field of the state JSON, as written.
std::string field(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\": ");
  if (at == std::string::npos) return "?";
  const size_t start = at + name.size() + 4;
  return json.substr(start, json.find_first_of(",\n", start) - start);
}

TEST(ReplayScript, BadLinesAreReportedWithTheirNumbers) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key Enter\nfly away\n", "line 2: unknown command 'fly'"},
      {"# comment\n\nkey Tab\n", "line 3: unknown key 'Tab'"},
      {"key Down x0\n", "line 1: expected a count such as x3 after the key"},
      {"key Down 3\n", "line 1: expected a count such as x3 after the key"},
      {"wait soon\n", "line 1: wait takes a whole number of milliseconds"},
      {"wait -5\n", "line 1: wait takes a whole number of milliseconds"},
      {"set nosuch 1\n", "line 1: no field named 'nosuch'"},
      {"set money 40000\n", "line 1: bad value '40000' for money"},
      {"set fuel lots\n", "line 1: bad value 'lots' for fuel"},
      {"shot\n", "line 1: shot needs a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReplayScript, RunsToTheFirstQuestionThenEachKeyUntilTheGameAsksAgain) {
  const Outcome before = run("");
  EXPECT_EQ(field(before.stateJson, "screen"), "\"start_up\"");
  EXPECT_EQ(field(before.stateJson, "money"), "10000") << "the title screen set up the career";

  const Outcome garage = run("type Ville\nkey Enter\nkey Down x3\nkey Up\n");
  EXPECT_EQ(field(garage.stateJson, "screen"), "\"garage_screen\"");
  EXPECT_EQ(field(garage.stateJson, "playerName"), "\"Ville\"");
  EXPECT_EQ(field(garage.stateJson, "markerY"), "75");
  EXPECT_EQ(field(garage.stateJson, "ended"), "false");
}

TEST(ReplayScript, WaitLetsGameTimePassAndSetChangesTheRecord) {
  const Outcome a = run("key Enter\nwait 1000\n");
  const Outcome b = run("key Enter\nwait 3000\n");
  const long ta = std::stol(field(a.stateJson, "time_ms"));
  const long tb = std::stol(field(b.stateJson, "time_ms"));
  EXPECT_GE(ta, 1000);
  EXPECT_NEAR(tb - ta, 2000, 1);
  const Outcome set = run("set money 123\nset carName Fiat 127\nset fuel 12.5\nkey Enter\n");
  EXPECT_EQ(field(set.stateJson, "money"), "123");
  EXPECT_EQ(field(set.stateJson, "carName"), "\"Fiat 127\"");
  EXPECT_EQ(field(set.stateJson, "fuel"), "12") << "the garage drops the half litre";
}

TEST(ReplayScript, AfterTheEndKeysDoNothingButOutputsStillWork) {
  const fs::path dir =
      fs::temp_directory_path() / ("kiihdytys-replay-end-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string state = (dir / "after.json").string();
  const Outcome o = run("key Enter\nkey Esc\nkey Down\nwait 100000\nstate " + state + "\n");
  EXPECT_EQ(o.exitStatus, 0);
  EXPECT_EQ(field(o.stateJson, "ended"), "true");
  EXPECT_EQ(field(o.stateJson, "markerY"), "45");
  std::ifstream in(state);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), o.stateJson);
}

TEST(ReplayScript, AnOutputThatCannotBeWrittenFailsWithItsLine) {
  const Outcome o = run("key Enter\nshot /nonexistent-dir/x.png\n");
  EXPECT_EQ(o.exitStatus, 2);
  EXPECT_EQ(o.error.rfind("line 2: ", 0), 0u) << o.error;
}

TEST(ReplayScript, SameScriptSameResultAndOneKeyChangesIt) {
  const std::string script = "type Ab\nkey Enter\nkey Down\nwait 250\nkey Up\nkey Down x2\n";
  const Outcome first = run(script);
  const Outcome second = run(script);
  EXPECT_EQ(first.stateJson, second.stateJson);
  std::string changed = script;
  changed.replace(changed.find("key Up"), 6, "key Dn");
  std::string error;
  EXPECT_FALSE(parse_script(changed, error));
  changed.replace(changed.find("key Dn"), 6, "key Esc");
  EXPECT_NE(run(changed).stateJson, first.stateJson);
}

}  // namespace
}  // namespace kiihdytys::replay

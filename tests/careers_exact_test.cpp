// A kept career goes on as it would have: keys A then B in one run give the same record and
// screen as A, the career saved, and B played from the saved garage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/careers/kept_career.h"
#include "app/replay/replay.h"
#include "career/snapshot.h"
#include "platform/screen.h"
#include "support/monkey.h"

namespace kiihdytys::keeping {
namespace {

namespace fs = std::filesystem;

struct Ending {
  std::string state;  // the record's JSON without time_ms
  platform::Framebuffer pixels{};
};

class Last : public replay::Observer {
 public:
  void finished(const career::Session& s) override { pixels = s.machine.screen().pixels(); }
  platform::Framebuffer pixels{};
};

std::string without_time(const std::string& json) {
  const size_t at = json.find("  \"time_ms\"");
  return json.substr(0, at) + json.substr(json.find('\n', at) + 1);
}

Ending play(const std::string& text, const fs::path& base = {}) {
  std::string error;
  const auto script = replay::parse_script(text, error);
  EXPECT_TRUE(script) << error;
  Last last;
  const replay::Outcome o = replay::run_script(*script, &last, base);
  EXPECT_EQ(o.exitStatus, 0) << o.error;
  return {without_time(o.stateJson), last.pixels};
}

// The first press of each key command at which the career stands as the game last kept it, in
// the garage: there a script can be cut, saved and continued.
std::vector<int> cut_lines(const std::string& text) {
  struct Finder : replay::Observer {
    std::string kept;
    int lastLine = 0;
    std::vector<int> lines;
    void command(const career::Session& s, const replay::Command& c) override {
      const bool first = c.line != lastLine;
      lastLine = c.line;
      if (c.kind != replay::Command::Kind::Key || !first) return;
      if (s.screen != career::ScreenId::garage_screen || kept.empty()) return;
      if (kept_career_json({career::snapshot_of(s), 0, 0}) == kept) lines.push_back(c.line);
    }
  } finder;
  std::string error;
  const auto script = replay::parse_script(text, error);
  replay::run_script(*script, &finder, {}, [&finder](const career::Snapshot& k) {
    finder.kept = kept_career_json({k, 0, 0});
  });
  return finder.lines;
}

std::string lines_of(const std::string& text, int from, int to) {
  std::istringstream in(text);
  std::string line, out;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n >= from && n < to) out += line + "\n";
  }
  return out;
}

struct ExactCase {
  const char* name;
  std::string script;
  int cut;  // the script's line to go on from; 0: the last line where it can
};

void PrintTo(const ExactCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kTitle = "type Testi\nkey Enter\n";
const std::string kFiat = kTitle + "key Down x5\nkey Space\nkey Space\n";

std::vector<ExactCase> cases() {
  std::vector<ExactCase> out = {
      {"Purchase", kTitle + "key Up\nkey Down x5\nkey Space\nkey Space\nkey Space\n", 3},
      {"Sale", kFiat + "key Space\nkey Down x13\nkey Right\nkey Space\nkey Down\nkey Space\n", 6},
      {"Fuel", kFiat + "key Up x5\nkey Down\nkey Space\nkey Space\nkey Space\n", 7},
      // The technology department: two lightenings, then an engine from the first page.
      {"Tuning",
       kFiat + "key Up\nkey Space\nkey Down x3\nkey Space\nkey Space\nkey Up x7\nkey Space\n"
               "key Down\nkey Space\n",
       6},
      // A sponsor signed, then paid at a short race.
      {"Sponsor",
       kFiat + "set bodyKit 5\nset frontLips 2\nset airIntakes 2\nkey Up x3\nkey Space\n"
               "key Space\nkey Down x6\nkey Space\nkey Down x12\nkey Space\nkey Space\n"
               "key Space\nkey Space\nwait 1780\nwait 350\nkey Space\nkey Space\nkey Up\n",
       12},
      // The typical run's short race against the last driver of the ladder.
      {"ShortRace",
       kFiat + "key Down\nkey Space\nkey Down x12\nkey Space\nkey Space\nkey Space\nwait 1780\n"
               "wait 350\nkey Space\nkey Space\nkey Down\nkey Space\n",
       6},
      {"LongRace",
       kFiat + "key Down\nkey Space\nkey Down x12\nkey Space\nkey Down\nkey Space\nkey Down x12\n"
               "key Right\nkey Down x8\nkey Left\nkey Down x40\nwait 300000\nkey Space\n",
       6},
      {"Championship",
       kFiat + "set engineLevel 9\nset gearboxLevel 8\nset carbLevel 10\nset turboLevel 7\n"
               "set exhaustLevel 10\nset camLevel 5\nset headLevel 5\nset weightCuts 5\n"
               "set coolerLevel 4\nset tuneFlag1 1\nset tuneFlag2 1\nset tuneFlag3 1\n"
               "set tuneFlag4 1\nset tuneFlag5 1\nset tuneFlag6 1\nkey Up\nkey Down x2\nkey Space\n"
               "key Space\nkey Space\nkey Space\nwait 2030\nkey Space\nwait 1\nkey q\nkey Space\n"
               "key Up\n",
       22},
  };
  // Careers of the monkey's, cut at their last garage.
  for (std::uint64_t seed : {3u, 11u, 27u}) {
    out.push_back({"Monkey", testing::monkey_script(seed, 400).text(), 0});
  }
  return out;
}

class KeptCareerGoesOn : public ::testing::TestWithParam<ExactCase> {};

TEST_P(KeptCareerGoesOn, AsTheSameCareerWouldHave) {
  const ExactCase& c = GetParam();
  const std::vector<int> cuts = cut_lines(c.script);
  ASSERT_FALSE(cuts.empty()) << "the script never stands in a garage it has kept";
  const int cut = c.cut ? c.cut : cuts.back();
  ASSERT_NE(std::find(cuts.begin(), cuts.end(), cut), cuts.end())
      << "line " << cut << " is not in a kept garage; the last is " << cuts.back();

  const fs::path base = ::testing::TempDir();
  const std::string file = "kept_" + std::to_string(::getpid()) + "_" + c.name + ".json";
  const Ending whole = play(c.script);
  const Ending first = play(lines_of(c.script, 1, cut) + "save " + file + "\n", base);
  const Ending second = play("continue " + file + "\n" + lines_of(c.script, cut, 1 << 30), base);
  fs::remove(base / file);
  EXPECT_EQ(second.state, whole.state);
  EXPECT_TRUE(second.pixels == whole.pixels) << "the screens differ";
  EXPECT_NE(first.state, whole.state) << "the second half changed nothing";
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeptCareerGoesOn, ::testing::ValuesIn(cases()),
                         [](const auto& test) {
                           return std::string(test.param.name) + std::to_string(test.index);
                         });

}  // namespace
}  // namespace kiihdytys::keeping

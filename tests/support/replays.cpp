/*
 * Plays a named script into a folder under the system's temporary directory, then lets tests
 * inspect the results: whole files as text, and single JSON values cut out by plain text search.
 */
#include "support/replays.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace kiihdytys::testing {

namespace fs = std::filesystem;

PlayedScript play_replay(const std::string& scriptName) {
  PlayedScript played;
  // Needs a running test, whose name goes into the folder's; the process id keeps parallel runs
  // apart.
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  played.folder =
      fs::temp_directory_path() /
      ("kiihdytys-" + fs::path(scriptName).stem().string() + "-" +
       std::to_string(std::hash<std::string>{}(test) % 100000) + "-" + std::to_string(::getpid()));
  fs::create_directories(played.folder);
  std::string error;
  const auto script =
      replay::parse_script(read_text(fs::path(KIIHDYTYS_TEST_DIR) / "replays" / scriptName), error);
  // A script that does not parse is reported through the outcome alone, so the caller must check
  // it.
  if (!script) {
    played.outcome.exitStatus = 2;
    played.outcome.error = scriptName + ": " + error;
    return played;
  }
  played.outcome = replay::run_script(*script, nullptr, played.folder);
  return played;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string json_field(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\": ");
  if (at == std::string::npos) return "?";
  // The 4 covers two quotes, the colon and the space: "fuel" found at 10 has its value at 18.
  const size_t start = at + name.size() + 4;
  return json.substr(start, json.find_first_of(",\n", start) - start);
}

}  // namespace kiihdytys::testing

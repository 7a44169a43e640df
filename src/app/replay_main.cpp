// kiihdytys-replay [--state-dir DIR] SCRIPT: plays the game headless from a text script (see the
// README for the script's commands) and prints the final state as JSON. With --state-dir the
// careers the script plays are kept in DIR as the game keeps them. A recording of play is such
// a script. kiihdytys-replay --recordings lists the recordings the game keeps, newest first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/careers/career_keeper.h"
#include "app/recording/recording_folder.h"
#include "app/replay/replay.h"

namespace {

// The kept recordings' paths, newest first: the first is the one a fault report wants.
int list_recordings(const kiihdytys::careers::CareerOptions& options) {
  std::string why;
  const std::string path = kiihdytys::recording::recordings_folder(options.stateDir, why);
  if (path.empty()) {
    std::fprintf(stderr, "kiihdytys-replay: no recordings folder (%s)\n", why.c_str());
    return 2;
  }
  if (!std::filesystem::is_directory(path)) return 0;
  auto folder = kiihdytys::careers::open_folder(path, why);
  if (!folder) {
    std::fprintf(stderr, "kiihdytys-replay: %s\n", why.c_str());
    return 2;
  }
  for (const std::string& name : kiihdytys::recording::kept_recordings(*folder)) {
    std::cout << path << "/" << name << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  namespace careers = kiihdytys::careers;
  std::vector<std::string> args(argv + 1, argv + argc);
  careers::CareerOptions options;
  std::string why;
  const auto listed = std::find(args.begin(), args.end(), "--recordings");
  const bool listRecordings = listed != args.end();
  if (listRecordings) args.erase(listed);
  if (!careers::take_career_options(args, options, why) || options.list || options.continueCareer ||
      args.size() != (listRecordings ? 0u : 1u)) {
    if (!why.empty()) std::fprintf(stderr, "kiihdytys-replay: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: kiihdytys-replay [--state-dir DIR] SCRIPT\n"
                 "       kiihdytys-replay [--state-dir DIR] --recordings\n");
    return 2;
  }
  if (listRecordings) return list_recordings(options);
  const std::string path = args[0];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kiihdytys-replay: cannot read %s\n", path.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto script = kiihdytys::replay::parse_script(text.str(), why);
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return 2;
  }
  std::unique_ptr<careers::CareerKeeper> keeper;
  std::function<void(const kiihdytys::career::Snapshot&)> keep;
  if (!options.stateDir.empty()) {
    keeper = std::make_unique<careers::CareerKeeper>(
        options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    keep = [&keeper](const kiihdytys::career::Snapshot& s) { keeper->keep(s); };
  }
  const auto outcome = kiihdytys::replay::run_script(*script, nullptr, {}, keep);
  std::cout << outcome.stateJson;
  if (outcome.exitStatus != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), outcome.error.c_str());
  }
  return outcome.exitStatus;
}

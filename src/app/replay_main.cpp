// kiihdytys-replay [--state-dir DIR] SCRIPT: plays the game headless from a text script (see the
// README for the script's commands) and prints the final state as JSON. With --state-dir the
// careers the script plays are kept in DIR as the game keeps them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/careers/career_keeper.h"
#include "app/replay/replay.h"

int main(int argc, char** argv) {
  namespace careers = kiihdytys::careers;
  std::vector<std::string> args(argv + 1, argv + argc);
  careers::CareerOptions options;
  std::string why;
  if (!careers::take_career_options(args, options, why) || args.size() != 1 || options.list ||
      options.continueCareer) {
    if (!why.empty()) std::fprintf(stderr, "kiihdytys-replay: %s\n", why.c_str());
    std::fprintf(stderr, "usage: kiihdytys-replay [--state-dir DIR] SCRIPT\n");
    return 2;
  }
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

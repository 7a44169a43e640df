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
#include "app/result.h"

namespace {

namespace app = kiihdytys::app;
namespace careers = kiihdytys::careers;

constexpr int kUsageError = 2;

struct Command {
  careers::CareerOptions options;
  std::string path;
  bool listRecordings = false;  // --recordings
};

app::Result<Command> read_command_line(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Command c;
  std::string why;
  const auto listed = std::find(args.begin(), args.end(), "--recordings");
  c.listRecordings = listed != args.end();
  if (c.listRecordings) args.erase(listed);
  if (!careers::take_career_options(args, c.options, why) ||
      args.size() != (c.listRecordings ? 0u : 1u) || c.options.list || c.options.continueCareer) {
    const std::string usage =
        "usage: kiihdytys-replay [--state-dir DIR] SCRIPT\n"
        "       kiihdytys-replay [--state-dir DIR] --recordings\n";
    return app::Stop{kUsageError, why.empty() ? usage : "kiihdytys-replay: " + why + "\n" + usage};
  }
  if (!c.listRecordings) c.path = args[0];
  return c;
}

app::Result<kiihdytys::replay::Script> read_script(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return app::Stop{kUsageError, "kiihdytys-replay: cannot read " + path};
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  auto script = kiihdytys::replay::parse_script(text.str(), why);
  if (!script) return app::Stop{kUsageError, path + ": " + why};
  return std::move(*script);
}

// The kept recordings' paths, newest first: the first is the one a fault report wants.
int list_recordings(const careers::CareerOptions& options) {
  std::string why;
  const std::string path = kiihdytys::recording::recordings_folder(options.stateDir, why);
  if (path.empty()) {
    std::fprintf(stderr, "kiihdytys-replay: no recordings folder (%s)\n", why.c_str());
    return kUsageError;
  }
  if (!std::filesystem::is_directory(path)) return 0;
  auto folder = careers::open_folder(path, why);
  if (!folder) {
    std::fprintf(stderr, "kiihdytys-replay: %s\n", why.c_str());
    return kUsageError;
  }
  for (const std::string& name : kiihdytys::recording::kept_recordings(*folder)) {
    std::cout << path << "/" << name << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto command = read_command_line(argc, argv);
  if (!command) return app::report(command.stop());
  if (command->listRecordings) return list_recordings(command->options);
  const careers::CareerOptions& options = command->options;
  const std::string& path = command->path;
  const auto script = read_script(path);
  if (!script) return app::report(script.stop());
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

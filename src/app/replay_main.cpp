// kiihdytys-replay [--state-dir DIR] [--out DIR] SCRIPT: plays the game headless from a text
// script (see docs/replay-tool.md for the script's commands) and prints the final state as
// JSON. With --state-dir the careers the script plays are kept in DIR as the game keeps them;
// with --out the script's outputs go into DIR instead of the current folder. A recording of play
// is such a script. kiihdytys-replay --recordings lists the recordings the game keeps, newest
// first.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/careers/career_keeper.h"
#include "app/careers/safe_files.h"
#include "app/recording/recording_folder.h"
#include "app/replay/replay.h"
#include "app/result.h"

namespace {

namespace app = kiihdytys::app;
namespace keeping = kiihdytys::keeping;
namespace fs = std::filesystem;

constexpr int kUsageError = 2;

struct Command {
  keeping::CareerOptions options;
  std::string out;  // --out DIR: where the outputs go, else the current folder
  std::string path;
  bool listRecordings = false;  // --recordings
};

app::Result<Command> read_command_line(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Command c;
  std::string why;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--out") {
      c.out = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  const auto listed = std::find(args.begin(), args.end(), "--recordings");
  c.listRecordings = listed != args.end();
  if (c.listRecordings) args.erase(listed);
  if (!keeping::take_career_options(args, c.options, why) ||
      args.size() != (c.listRecordings ? 0u : 1u) || c.options.list || c.options.continueCareer) {
    const std::string usage =
        "usage: kiihdytys-replay [--state-dir DIR] [--out DIR] SCRIPT\n"
        "       kiihdytys-replay [--state-dir DIR] --recordings\n";
    return app::Stop{kUsageError, why.empty() ? usage : "kiihdytys-replay: " + why + "\n" + usage};
  }
  if (!c.listRecordings) c.path = args[0];
  return c;
}

app::Result<kiihdytys::replay::Script> read_script(const Command& command) {
  const std::string shown = keeping::cut_for_message(command.path);
  std::string text;
  if (const int e =
          keeping::read_bounded(AT_FDCWD, command.path, keeping::kScriptFileCap, false, text);
      e != 0) {
    return app::Stop{kUsageError, "kiihdytys-replay: cannot read " + shown + " (" +
                                      keeping::read_fault_text(e, keeping::kScriptFileCap) + ")"};
  }
  std::string why;
  auto script = kiihdytys::replay::parse_script(text, why);
  if (!script) return app::Stop{kUsageError, shown + ": " + why};
  // The careers a script takes up are read from where it was started, whatever --out says.
  if (!command.out.empty()) {
    for (auto& c : script->commands) {
      if (c.kind == kiihdytys::replay::Command::Kind::Continue && !fs::path(c.path).is_absolute()) {
        c.path = (fs::current_path() / c.path).string();
      }
    }
  }
  return std::move(*script);
}

// The kept recordings' paths, newest first: the first is the one a fault report wants.
int list_recordings(const keeping::CareerOptions& options) {
  std::string why;
  const std::string path = kiihdytys::recording::recordings_folder(options.stateDir, why);
  if (path.empty()) {
    std::fprintf(stderr, "kiihdytys-replay: no recordings folder (%s)\n", why.c_str());
    return kUsageError;
  }
  if (!std::filesystem::is_directory(path)) return 0;
  auto folder = keeping::open_folder(path, why);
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
  const keeping::CareerOptions& options = command->options;
  const auto script = read_script(*command);
  if (!script) return app::report(script.stop());
  std::unique_ptr<keeping::CareerKeeper> keeper;
  std::function<void(const kiihdytys::career::Snapshot&)> keep;
  std::function<void(const std::string&, std::int64_t)> continued;
  if (!options.stateDir.empty()) {
    keeper = std::make_unique<keeping::CareerKeeper>(
        options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    keep = [&keeper](const kiihdytys::career::Snapshot& s) { keeper->keep(s); };
    // As the game's --continue does: the career goes on under its own name.
    continued = [&keeper](const std::string& file, std::int64_t startedAt) {
      std::string stem = fs::path(file).filename().string();
      for (const std::string_view end : {".json", ".bak"}) {
        if (stem.ends_with(end)) stem.resize(stem.size() - end.size());
      }
      keeper->go_on_as(stem, startedAt);
    };
  }
  const auto outcome =
      kiihdytys::replay::run_script(*script, nullptr, command->out, keep, {}, continued);
  std::cout << outcome.stateJson;
  if (outcome.exitStatus != 0) {
    return app::report(
        {outcome.exitStatus, keeping::cut_for_message(command->path) + ": " + outcome.error});
  }
  return outcome.exitStatus;
}

// kiihdytys-replay [--state-dir DIR] [--out DIR] SCRIPT: plays the game headless from a text
// script (see docs/ for the script's commands) and prints the final state as JSON. With
// --state-dir the careers the script plays are kept in DIR as the game keeps them; with --out
// the script's outputs go into DIR instead of the current folder.
#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/careers/career_keeper.h"
#include "app/careers/safe_files.h"
#include "app/replay/replay.h"

int main(int argc, char** argv) {
  namespace careers = kiihdytys::careers;
  namespace fs = std::filesystem;
  std::vector<std::string> args(argv + 1, argv + argc);
  careers::CareerOptions options;
  std::string why;
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  if (!careers::take_career_options(args, options, why) || args.size() != 1 || options.list ||
      options.continueCareer) {
    if (!why.empty()) std::fprintf(stderr, "kiihdytys-replay: %s\n", why.c_str());
    std::fprintf(stderr, "usage: kiihdytys-replay [--state-dir DIR] [--out DIR] SCRIPT\n");
    return 2;
  }
  const std::string path = args[0];
  std::string text;
  if (const int e = careers::read_bounded(AT_FDCWD, path, careers::kScriptFileCap, false, text);
      e != 0) {
    std::fprintf(stderr, "kiihdytys-replay: cannot read %s (%s)\n",
                 careers::cut_for_message(path).c_str(),
                 careers::read_fault_text(e, careers::kScriptFileCap).c_str());
    return 2;
  }
  auto script = kiihdytys::replay::parse_script(text, why);
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", careers::cut_for_message(path).c_str(), why.c_str());
    return 2;
  }
  // The careers a script takes up are read from where it was started, whatever --out says.
  if (!out.empty()) {
    for (auto& c : script->commands) {
      if (c.kind == kiihdytys::replay::Command::Kind::Continue && !fs::path(c.path).is_absolute()) {
        c.path = (fs::current_path() / c.path).string();
      }
    }
  }
  std::unique_ptr<careers::CareerKeeper> keeper;
  std::function<void(const kiihdytys::career::Snapshot&)> keep;
  std::function<void(const std::string&, std::int64_t)> continued;
  if (!options.stateDir.empty()) {
    keeper = std::make_unique<careers::CareerKeeper>(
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
  const auto outcome = kiihdytys::replay::run_script(*script, nullptr, out, keep, continued);
  std::cout << outcome.stateJson;
  if (outcome.exitStatus != 0) {
    std::fprintf(stderr, "%s: %s\n", careers::cut_for_message(path).c_str(), outcome.error.c_str());
  }
  return outcome.exitStatus;
}

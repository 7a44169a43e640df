#pragma once

#include <filesystem>
#include <string>

#include "app/replay/replay.h"

namespace kiihdytys::testing {

// A replay script of tests/replays played on the headless machine, its shots, states and tone
// logs written into a folder of its own (ctest runs tests side by side, and other builds may run
// the same ones), never into the working directory.
struct PlayedScript {
  replay::Outcome outcome;
  std::filesystem::path folder;
};
PlayedScript play_replay(const std::string& scriptName);

// The whole of a text file.
std::string read_text(const std::filesystem::path& path);

// One field of the state's JSON, as written ("?" when it is missing).
std::string json_field(const std::string& json, const std::string& name);

}  // namespace kiihdytys::testing

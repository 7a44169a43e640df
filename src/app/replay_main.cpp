// kiihdytys-replay SCRIPT: plays the game headless from a text script (see the README for the
// script's commands) and prints the final state as JSON.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/replay/replay.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kiihdytys-replay SCRIPT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kiihdytys-replay: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto script = kiihdytys::replay::parse_script(text.str(), error);
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  const auto outcome = kiihdytys::replay::run_script(*script);
  std::cout << outcome.stateJson;
  if (outcome.exitStatus != 0) std::fprintf(stderr, "%s: %s\n", argv[1], outcome.error.c_str());
  return outcome.exitStatus;
}

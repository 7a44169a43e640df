// The game on the desktop: a window, the keyboard and the sound card.

#include <cstdio>
#include <iostream>

#include "app/careers/career_keeper.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  namespace careers = kiihdytys::careers;
  std::vector<std::string> args(argv + 1, argv + argc);
  careers::CareerOptions options;
  std::string why;
  if (!careers::take_career_options(args, options, why) || !args.empty()) {
    std::fprintf(stderr, "kiihdytys: %s\n",
                 why.empty() ? ("unknown option " + args[0]).c_str() : why.c_str());
    return 2;
  }
  careers::CareerKeeper keeper(
      options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  if (options.list) {
    keeper.print_list(std::cout);
    return 0;
  }
  kiihdytys::platform::SdlBackend backend;
  if (!backend.open()) return 1;
  kiihdytys::platform::Machine machine(backend);
  const auto last = careers::play_kept(machine, keeper, options);
  if (last == kiihdytys::career::ScreenId::completion_screen) backend.linger(machine);
  return 0;
}

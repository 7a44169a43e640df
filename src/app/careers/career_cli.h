#pragma once

// The kept careers' options for a CLI11 command line: the game's main adds them to its own
// parser with add_career_options, and once it has parsed calls the function returned, which
// notes a --continue given without a name. A template, so that this library needs CLI11 only
// where it is used.

#include <functional>

#include "app/careers/career_keeper.h"

namespace kiihdytys::careers {

template <typename App>
std::function<void()> add_career_options(App& app, CareerOptions& o) {
  // Shown as the manual names them, within a terminal's width.
  app.add_flag("--careers", o.list, "List the kept careers and exit");
  auto* going_on = app.add_option("--continue", o.continueName,
                                  "Take up the most recent career, or the one\nnamed (its file "
                                  "or its driver's name)")
                       ->type_name("[NAME]")
                       ->expected(0, 1);
  app.add_option("--state-dir", o.stateDir, "Keep the careers in this folder")->type_name("DIR");
  return [&o, going_on] { o.continueCareer = going_on->count() > 0; };
}

}  // namespace kiihdytys::careers

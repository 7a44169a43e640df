#pragma once

// The kept careers' options for a CLI11 command line: the game's main adds them to its own
// parser with add_career_options, and once it has parsed calls the function returned, which
// notes a --continue given without a name. A template, so that this library needs CLI11 only
// where it is used.

#include <functional>

#include "app/careers/career_keeper.h"

namespace kiihdytys::keeping {

template <typename App>
std::function<void()> add_career_options(App& app, CareerOptions& o) {
  // What they do is said in the game's help, in the player's language (app/messages.cpp).
  app.add_flag("--careers", o.list);
  auto* going_on = app.add_option("--continue", o.continueName)->expected(0, 1);
  app.add_option("--state-dir", o.stateDir);
  return [&o, going_on] { o.continueCareer = going_on->count() > 0; };
}

}  // namespace kiihdytys::keeping

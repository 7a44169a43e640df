#pragma once

#include "career/session.h"
#include "platform/machine.h"

namespace kiihdytys::flow {

// Plays one career from the title screen until the program ends (Esc in the garage, the
// completion screen, or the platform's quit) and returns the screen that was running then.
career::ScreenId play(platform::Machine& machine);

// Runs one screen procedure and returns the screen it hands over to.
career::ScreenId run_screen(career::Session& session, career::ScreenId screen);

// Runs the flow loop from the session's current screen until the program ends.
career::ScreenId run_flow(career::Session& session);

}  // namespace kiihdytys::flow

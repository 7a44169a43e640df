#pragma once

#include "game/session.h"
#include "platform/machine.h"

namespace kiihdytys::game {

// Plays one career from the title screen until the program ends (Esc in the garage, the
// completion screen, or the platform's quit) and returns the screen that was running then.
ScreenId play(platform::Machine& machine);

// Runs one screen procedure and returns the screen it hands over to.
ScreenId run_screen(Session& session, ScreenId screen);

// Runs the flow loop from the session's current screen until the program ends.
ScreenId run_flow(Session& session);

}  // namespace kiihdytys::game

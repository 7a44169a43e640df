#pragma once

#include <string>

#include "app/messages.h"
#include "app/recording/recording.h"
#include "platform/sdl/sdl_backend.h"

namespace kiihdytys::app {

// kiihdytys --play FILE: the recording in the window at the game's pace, with its sound; the
// port's keys work, the game's keys come from the file only. At its end the title says so and
// the last picture stays until the window is closed. Returns the exit status: 0, or 2 when the
// recording does not play on this game (said in one line naming the file).
int play_in_window(platform::SdlBackend& window, const recording::Recording& recording,
                   const std::string& path, const Messages& words);

}  // namespace kiihdytys::app

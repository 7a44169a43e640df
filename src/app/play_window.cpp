/*
 * Plays a recording through the real game flow, with a playback backend between the window and the
 * machine.
 */
#include "app/play_window.h"

#include <cstdio>

#include "app/recording/session.h"
#include "career/session.h"
#include "flow/flow.h"

namespace kiihdytys::app {
int play_in_window(platform::SdlBackend& window, const recording::Recording& recording,
                   const std::string& path, const Messages& words) {
  window.leave_game_keys(words.say(Message::recordingPlays));
  recording::PlaybackBackend playback(window, recording);
  platform::Machine machine(playback);
  career::Session session(machine);
  // The playback needs the session, which needs the machine built on the playback, so it can start
  // only here, before the flow runs.
  playback.start(session);
  flow::run_flow(session);
  if (!playback.fault().empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), playback.fault().c_str());
  }
  if (!window.closed()) window.stay_until_closed(machine, words.say(Message::recordingEnded));
  return playback.fault().empty() ? 0 : 2;
}

}  // namespace kiihdytys::app

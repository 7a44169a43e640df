#include "app/play_window.h"

#include <cstdio>

#include "app/recording/session.h"
#include "career/session.h"
#include "flow/flow.h"

namespace kiihdytys::app {
namespace {

// The port's own words, Finnish first, the English beside them for the table of messages.
constexpr const char* kPlayingTitle = "kiihdytys - tallenne";  // "kiihdytys - recording"
constexpr const char* kEndedTitle =
    "kiihdytys - tallenne loppui";  // "kiihdytys - the recording has ended"

}  // namespace

int play_in_window(platform::SdlBackend& window, const recording::Recording& recording,
                   const std::string& path) {
  window.leave_game_keys(kPlayingTitle);
  recording::PlaybackBackend playback(window, recording);
  platform::Machine machine(playback);
  career::Session session(machine);
  playback.start(session);
  flow::run_flow(session);
  if (!playback.fault().empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), playback.fault().c_str());
  }
  if (!window.closed()) window.stay_until_closed(machine, kEndedTitle);
  return playback.fault().empty() ? 0 : 2;
}

}  // namespace kiihdytys::app

// The game in a browser tab: the page's canvas, keyboard and sound. The career is kept in the
// tab's localStorage, as the desktop keeps it in files, and the session is recorded as on the
// desktop; a recording given to the page plays instead of a session.

#include <cstdio>
#include <string>

#include "app/careers/career_keeper.h"
#include "app/careers/key_value_folder.h"
#include "app/recording/recording.h"
#include "app/recording/session.h"
#include "career/snapshot.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"

namespace {

namespace keeping = kiihdytys::keeping;
namespace platform = kiihdytys::platform;
namespace recording = kiihdytys::recording;

class PageStorage : public keeping::KeyValues {
 public:
  std::optional<std::string> get(const std::string& key) override {
    return platform::page_storage_get(key);
  }
  bool set(const std::string& key, const std::string& value) override {
    return platform::page_storage_set(key, value);
  }
  void remove(const std::string& key) override { platform::page_storage_remove(key); }
  std::vector<std::string> keys() override { return platform::page_storage_keys(); }
  // A career in play is held against the page's other tabs.
  bool lock(const std::string& key) override { return platform::page_hold(key); }
};

// A recording dropped on the page: played as the window plays one, or its fault said.
void play(platform::WebBackend& backend, const platform::PageRecording& given) {
  std::string why;
  const auto r = recording::read_recording(given.text, why);
  if (!r) {
    platform::page_playback_ended(given.name + ": " + why);
    return;
  }
  backend.leave_game_keys();
  recording::PlaybackBackend playback(backend, *r);
  platform::Machine machine(playback);
  kiihdytys::career::Session session(machine);
  playback.start(session);
  kiihdytys::flow::run_flow(session);
  platform::page_playback_ended(playback.fault().empty() ? ""
                                                         : given.name + ": " + playback.fault());
}

}  // namespace

int main() {
  platform::WebBackend backend;
  backend.open();
  if (const auto given = platform::page_recording_to_play()) {
    play(backend, *given);
    return 0;
  }
  PageStorage storage;
  // What the keeper has to say (a career set aside, the storage full, another tab playing the
  // career) goes to the line under the screen, and to the console.
  keeping::CareerKeeper keeper(
      keeping::key_value_folder(storage, "kiihdytys/careers/"),
      [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        platform::page_warning(line);
      },
      keeping::wall_clock,
      platform::page_finnish() ? kiihdytys::app::Language::finnish
                               : kiihdytys::app::Language::english);
  platform::page_show_continue(keeper.can_take_up());
  platform::Machine machine(backend);
  kiihdytys::career::Session session(machine);
  std::optional<keeping::KeptCareer> from;
  if (platform::page_asks_to_continue()) {
    if (auto k = keeper.take_up("")) {
      kiihdytys::career::restore(session, *k);
      from = keeping::KeptCareer{*k, 0, 0};
    }
  }
  recording::Recorder recorder(machine, from);
  machine.keys().observe(&recorder);
  session.keepCareer = [&keeper, &recorder](const kiihdytys::career::Snapshot& s) {
    keeper.keep(s);
    platform::page_recording_append(recorder.take_new());
    platform::page_race_underway(s.moment == kiihdytys::career::Snapshot::Moment::race);
    // Offered on the title screen and once the game is over, not over a career being played.
    platform::page_show_continue(false);
  };
  session.onScreen = [](kiihdytys::career::ScreenId id) {
    platform::page_screen(std::string(kiihdytys::career::screen_name(id)));
  };
  const auto last = kiihdytys::flow::run_flow(session);
  machine.keys().observe(nullptr);
  platform::page_recording_append(recorder.take_new());
  platform::page_race_underway(false);
  platform::page_show_continue(keeper.can_take_up());
  const bool won = last == kiihdytys::career::ScreenId::completion_screen;
  // As on the desktop, the completion screen stays until a key is pressed.
  if (won) backend.linger();
  backend.show_ended(won);
  return 0;
}

// The game in a browser tab: the page's canvas, keyboard and sound. The career is kept in the
// tab's localStorage, as the desktop keeps it in files.

#include <cstdio>
#include <string>

#include "app/careers/career_keeper.h"
#include "app/careers/key_value_folder.h"
#include "career/snapshot.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"

namespace {

namespace careers = kiihdytys::careers;
namespace platform = kiihdytys::platform;

class PageStorage : public careers::KeyValues {
 public:
  std::optional<std::string> get(const std::string& key) override {
    return platform::page_storage_get(key);
  }
  bool set(const std::string& key, const std::string& value) override {
    return platform::page_storage_set(key, value);
  }
  void remove(const std::string& key) override { platform::page_storage_remove(key); }
  std::vector<std::string> keys() override { return platform::page_storage_keys(); }
};

}  // namespace

int main() {
  platform::WebBackend backend;
  backend.open();
  PageStorage storage;
  careers::CareerKeeper keeper(
      careers::key_value_folder(storage, "kiihdytys/careers/"),
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  platform::page_show_continue(keeper.can_take_up());
  platform::Machine machine(backend);
  kiihdytys::career::Session session(machine);
  session.keepCareer = [&keeper](const kiihdytys::career::Snapshot& s) {
    keeper.keep(s);
    platform::page_race_underway(s.moment == kiihdytys::career::Snapshot::Moment::race);
    // Offered on the title screen and once the game is over, not over a career being played.
    platform::page_show_continue(false);
  };
  session.onScreen = [](kiihdytys::career::ScreenId id) {
    platform::page_screen(std::string(kiihdytys::career::screen_name(id)));
  };
  if (platform::page_asks_to_continue()) {
    if (auto k = keeper.take_up("")) kiihdytys::career::restore(session, *k);
  }
  const auto last = kiihdytys::flow::run_flow(session);
  platform::page_race_underway(false);
  platform::page_show_continue(keeper.can_take_up());
  const bool won = last == kiihdytys::career::ScreenId::completion_screen;
  // As on the desktop, the completion screen stays until a key is pressed.
  if (won) backend.linger();
  backend.show_ended(won);
  return 0;
}

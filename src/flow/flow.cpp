#include "flow/flow.h"

#include <array>
#include <optional>

#include "game/garage.h"
#include "game/start_up.h"
#include "racing/championship.h"
#include "racing/drive_out.h"
#include "racing/ladder.h"
#include "racing/long_race.h"
#include "racing/short_race.h"
#include "shops/appearance.h"
#include "shops/catalogue.h"
#include "shops/dealership.h"
#include "shops/sale.h"
#include "shops/sponsors.h"
#include "shops/technology.h"

namespace kiihdytys::flow {
namespace {

using career::ScreenId;
using career::Session;

using ScreenFn = ScreenId (*)(Session&);

struct ScreenEntry {
  ScreenId id;
  ScreenFn run;
};

// Every screen of the flow, in the order of ScreenId.
constexpr std::array kScreens = {
    ScreenEntry{ScreenId::start_up, game::start_up},
    ScreenEntry{ScreenId::garage_screen, game::garage_screen},
    ScreenEntry{ScreenId::completion_screen, game::completion_screen},
    ScreenEntry{ScreenId::appearance_shop, shops::appearance_shop},
    ScreenEntry{ScreenId::paint_screen, shops::paint_screen},
    ScreenEntry{ScreenId::sponsor_screen, shops::sponsor_screen},
    ScreenEntry{ScreenId::technology_screen, shops::technology_screen},
    ScreenEntry{ScreenId::dealership_screen, shops::dealership_screen},
    ScreenEntry{ScreenId::drive_out, racing::drive_out},
    ScreenEntry{ScreenId::sale_screen, shops::sale_screen},
    ScreenEntry{ScreenId::catalogue_screen, shops::catalogue_screen},
    ScreenEntry{ScreenId::ladder_screen, racing::ladder_screen},
    ScreenEntry{ScreenId::race_type_screen, racing::race_type_screen},
    ScreenEntry{ScreenId::short_race, racing::short_race},
    ScreenEntry{ScreenId::long_race, racing::long_race},
    ScreenEntry{ScreenId::championship_screen, racing::championship_entry},
};

constexpr bool table_in_order() {
  for (size_t i = 0; i < kScreens.size(); ++i) {
    if (static_cast<size_t>(kScreens[i].id) != i) return false;
  }
  return true;
}
static_assert(kScreens.size() == career::kScreenCount);
static_assert(table_in_order(), "kScreens must list the screens in the order of ScreenId");

}  // namespace

ScreenId run_screen(Session& session, ScreenId screen) {
  return kScreens[static_cast<size_t>(screen)].run(session);
}

ScreenId run_flow(Session& session) {
  std::optional<ScreenId> told;
  try {
    for (;;) {
      if (session.onScreen && told != session.screen) {
        told = session.screen;
        session.onScreen(session.screen);
      }
      session.screen = kScreens[static_cast<size_t>(session.screen)].run(session);
    }
  } catch (const platform::ProgramEnded&) {
    return session.screen;
  }
}

ScreenId play(platform::Machine& machine) {
  Session session(machine);
  return run_flow(session);
}

}  // namespace kiihdytys::flow

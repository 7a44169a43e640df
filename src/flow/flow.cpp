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

// A screen's procedure has the screen's name, in game, racing or shops; a name found in two of
// them, or in none, does not compile.
using namespace game;
using namespace racing;
using namespace shops;

// Every screen's procedure, in the order of ScreenId.
constexpr std::array<ScreenFn, career::kScreenCount> kProcedures = {
#define KIIHDYTYS_SCREEN(id) &id,
#include "career/screens.def"
#undef KIIHDYTYS_SCREEN
};

}  // namespace

ScreenId run_screen(Session& session, ScreenId screen) {
  return kProcedures[static_cast<std::size_t>(screen)](session);
}

ScreenId run_flow(Session& session) {
  std::optional<ScreenId> told;
  try {
    for (;;) {
      if (session.onScreen && told != session.screen) {
        told = session.screen;
        session.onScreen(session.screen);
      }
      session.screen = run_screen(session, session.screen);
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

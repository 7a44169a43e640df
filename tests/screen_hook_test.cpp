// The session tells whoever listens (the page's guide) each screen as it begins to run: once per
// screen, not on every redraw, and the championship that a race calls in its midst too.
#include <gtest/gtest.h>

#include <vector>

#include "platform/keys.h"
#include "racing/championship.h"
#include "support/fixture.h"

namespace kiihdytys {
namespace {

using career::ScreenId;

TEST(ScreenHook, TellsEachScreenOnceAsItBegins) {
  testing::Rig rig;
  std::vector<ScreenId> told;
  rig.session.onScreen = [&](ScreenId id) { told.push_back(id); };
  rig.backend.feed_text("A");
  // The name, then the marker down to the dealership (each step a redraw of the garage), in,
  // and out again.
  rig.feed({platform::kKeyEnter, platform::kKeyDown, platform::kKeyDown, platform::kKeyDown,
            platform::kKeyDown, platform::kKeyDown, platform::kKeySpace, platform::kKeyUp});
  rig.run_from(ScreenId::start_up);
  EXPECT_EQ(told, (std::vector<ScreenId>{ScreenId::start_up, ScreenId::garage_screen,
                                         ScreenId::dealership_screen}));
}

TEST(ScreenHook, TheChampionshipInARaceIsToldAndSoIsTheRaceAfterIt) {
  testing::Rig rig;
  std::vector<ScreenId> told;
  rig.session.onScreen = [&](ScreenId id) { told.push_back(id); };
  rig.session.screen = ScreenId::short_race;
  rig.feed({platform::kKeySpace});
  racing::championship_screen(rig.session);
  EXPECT_EQ(told, (std::vector<ScreenId>{ScreenId::championship_screen, ScreenId::short_race}));
  EXPECT_EQ(rig.session.screen, ScreenId::short_race);
}

}  // namespace
}  // namespace kiihdytys

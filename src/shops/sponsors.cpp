#include "shops/sponsors.h"

#include <algorithm>
#include <cmath>

#include "career/appearance_points.h"
#include "career/rating.h"
#include "career/sponsor_names.h"
#include "game/garage.h"
#include "graphics/player_car.h"
#include "platform/convert.h"
#include "ui/menu_cursor.h"
#include "ui/wait_key.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

using career::GameState;

constexpr int kAcceptRow = 8;
constexpr int kCancelRow = 10;
constexpr float kMarksPerPoint = 26;  // mk per drag race for each point of rating and looks

// Every way out puts the garage marker back on its first entry and forgets the looks counted.
career::ScreenId close(GameState& g) {
  g.sponsorBonus = 0;
  return game::back_to_garage(g);
}

}  // namespace

career::ScreenId sponsor_screen(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  m.clear_screen();
  m.set_color(Color::LightCyan);
  m.locate(4, 10);
  career::compute_rating(g);
  g.sponsorBonus = career::appearancePoints(g);
  const float worth = static_cast<float>(career::appearancePoints(g)) + g.rating;
  // Without a car there is nothing to sponsor, even when looks kept from a championship car and
  // an empty tank would add up to an offer.
  if (worth < 2 || !g.owns_car()) {
    m.print_text("Sinun autosi on niin surkea, ettei kukaan halua sponsoroida sinua..", true);
    ui::wait_key(m);
    return game::back_to_garage(g);
  }
  // The offer is shown as it is; the contract keeps it rounded.
  m.print_text("      Tarjoaa sinulle ", false);
  m.print_number(worth * kMarksPerPoint, false);
  m.print_text("mk:n sponsorointia / jokainen kiihytyskisa", true);

  // The garage drew a sponsor number 1..19; a marker holding any other number names the
  // nearest sponsor of the table.
  const int sponsor = std::clamp<int>(g.markerY, 1, static_cast<int>(career::sponsorNames.size()));
  g.promoText = platform::Text(career::sponsorNames[static_cast<size_t>(sponsor - 1)]);
  m.set_color(static_cast<int>(m.random_whole(14)) + 1);
  m.locate(2, 19);
  m.print_text(g.promoText, true);

  m.set_color(Color::White);
  m.locate(8, 28);
  m.print_text("Kylla, suostun tarjoukseen", true);
  m.locate(9, 28);
  m.print_text("Ei kiinnosta pikkuraha......", true);
  m.locate(10, 28);
  m.print_text("Peru entinen sopimus :", false);
  m.print_number(g.sponsorPay, true);
  m.locate(g.cursorRow, 25);
  m.print_text("\xAF", false);

  for (;;) {
    const platform::Text key = m.poll_key();
    if (ui::move_cursor(m, key, g.cursorRow, kAcceptRow, kCancelRow)) {
      return career::ScreenId::sponsor_screen;
    }
    if (key != platform::kKeySpace) continue;
    if (g.cursorRow == kAcceptRow) {
      // A running contract must be cancelled first, on a visit of its own.
      if (g.sponsorPay > 0) {
        m.play_tone(100, 2);
        m.locate(18, 20);
        m.print_text(" Ei kay.. Peru ensin vanha sponsorisi", true);
        ui::wait_key(m);
        return career::ScreenId::sponsor_screen;
      }
      m.play_tone(1000, 2);
      m.play_tone(2000, 3);
      const float pay = (static_cast<float>(g.sponsorBonus) + g.rating) * kMarksPerPoint;
      g.sponsorPay = platform::to_int16(pay);
      g.sponsorName = g.promoText;
      return close(g);
    }
    if (g.cursorRow == kCancelRow) {
      g.sponsorPay = 0;
      m.play_tone(1000, 1);
      m.play_tone(600, 1);
      m.play_tone(100, 1);
      graphics::draw_player_car(g, m);  // now without the badge
      return close(g);
    }
    return close(g);  // "Ei kiinnosta"
  }
}

}  // namespace kiihdytys::shops

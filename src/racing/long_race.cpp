#include "racing/long_race.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "career/rating.h"
#include "career/snapshot.h"
#include "game/garage.h"
#include "graphics/player_car.h"
#include "graphics/race_scenes.h"
#include "platform/convert.h"
#include "platform/keys.h"
#include "racing/championship.h"
#include "racing/message.h"
#include "ui/status_line.h"
#include "ui/wait_key.h"

namespace kiihdytys::racing {

using platform::Color;
namespace {

using career::GameState;
using career::ScreenId;

constexpr float kStandingRevs = 3500;  // above this the car stands
constexpr std::int16_t kCrashReward = 20;

// The rating's limits, tested from the top; the first one the rating exceeds gives the revs.
struct RevsLimit {
  float ratingAbove;
  std::int16_t minRevs;
};
constexpr std::array<RevsLimit, 7> kMinRevs = {{
    {2.0f, 0},
    {0.8f, 100},
    {0.6f, 200},
    {0.4f, 400},
    {0.2f, 600},
    {0.1f, 1800},
    {0.0f, 2000},
}};

// Every row whose revs condition holds moves the rival: the ones above 700 carry it ahead by its
// pace, the others pull it back by the player's rating. Between 500 and 600 none applies.
struct MoveRow {
  bool above;  // revs above the limit, else below it
  float revs;
  bool byPace;  // rivalPace x factor ahead, else rating x factor back
  float factor;
};
constexpr std::array<MoveRow, 17> kRivalMoves = {{
    {true, 3000, true, 0.4f},
    {true, 2000, true, 0.4f},
    {true, 1800, true, 0.4f},
    {true, 1600, true, 0.4f},
    {true, 1400, true, 0.35f},
    {true, 1200, true, 0.3f},
    {true, 1100, true, 0.25f},
    {true, 1000, true, 0.2f},
    {true, 900, true, 0.15f},
    {true, 800, true, 0.1f},
    {true, 700, true, 0.08f},
    {true, 600, false, 0.05f},
    {false, 500, false, 0.05f},
    {false, 400, false, 0.1f},
    {false, 300, false, 0.2f},
    {false, 200, false, 0.3f},
    {false, 100, false, 0.4f},
}};

// A fire grows one pass at a time from its blastSize: a red disc with a yellow one of half its
// radius inside, crackling at three sizes.
struct FireTone {
  std::int16_t size;  // blastSize just reached
  double hz;
};
struct Fire {
  std::int16_t lastSize;  // passes go on while blastSize is at most this after the pass
  std::array<FireTone, 3> tones;
  std::optional<std::int16_t> pauseAt;  // a pause of kFirePause counts at this size
  bool coverInRoadGrey;                 // the wreck is cleared away afterwards
};
constexpr Fire kEngineFire{100, {{{10, 40}, {50, 80}, {90, 120}}}, std::nullopt, false};
constexpr Fire kRivalFire{30, {{{5, 40}, {10, 80}, {20, 120}}}, 25, true};
constexpr long kFirePause = 13000;

void draw_fire(platform::Machine& m, const Fire& f, std::int16_t& blastSize, float x, float y) {
  do {
    m.set_color(Color::Red);
    m.draw_circle(x, y, blastSize);
    m.flood_fill(x, y);
    m.set_color(Color::Yellow);
    m.draw_circle(x, y, blastSize / 2);
    m.flood_fill(x, y);
    ++blastSize;
    for (const FireTone& t : f.tones) {
      if (blastSize == t.size) m.play_tone(t.hz, 1);
    }
    if (blastSize == f.pauseAt) m.busy_wait(kFirePause);
  } while (blastSize <= f.lastSize);
  if (f.coverInRoadGrey) {
    m.set_color(graphics::kRoadGrey);
    m.draw_circle(x, y, blastSize);
    m.flood_fill(x, y);
  }
}

}  // namespace

std::optional<std::int16_t> min_revs(float rating) {
  for (const RevsLimit& l : kMinRevs) {
    if (rating > l.ratingAbove) return l.minRevs;
  }
  return std::nullopt;
}

void rival_move(GameState& g, float revs) {
  if (g.rating > g.rivalPace && revs < 2500) g.rivalY -= 0.1f;
  if (g.rating < g.rivalPace) g.rivalY += 0.2f;
  for (const MoveRow& r : kRivalMoves) {
    if (r.above ? revs > r.revs : revs < r.revs) {
      if (r.byPace) {
        g.rivalY += g.rivalPace * r.factor;
      } else {
        g.rivalY -= g.rating * r.factor;
      }
    }
  }
}

void LongRace::set_up() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  m.set_screen();
  m.set_color(Color::Blue);
  m.clear_screen();
  m.set_color(Color::Black);

  revs = 3600;
  steerHold = 0;
  steerSpeed = 0;
  rivalDrift = 0;
  durability = static_cast<std::int16_t>(40 + g.bodyKit);
  rivalDurability = 40;

  // The faster the rival, the more its car is dressed up and the more it takes.
  int look = static_cast<int>(m.random_whole(80)) + 1;
  if (g.rivalPace > 0.5f) look += 10;
  if (g.rivalPace > 1.0f) {
    look += 20;
    rivalDurability += 1;
  }
  if (g.rivalPace > 1.5f) {
    look += 30;
    rivalDurability += 5;
  }
  if (g.rivalPace > 2.0f) {
    look += 50;
    rivalDurability += 10;
  }
  g.rivalLook = static_cast<std::int16_t>(look);
  // Never the road's dark grey.
  do {
    g.rivalColor = static_cast<std::int16_t>(m.random_whole(15) + 1);
  } while (g.rivalColor == 8);

  distanceLeft = 40;
  m.clear_screen();
  career::compute_rating(g);
  const std::optional<std::int16_t> limit = min_revs(g.rating);
  if (!limit) {
    print_message(m, "Nyt on jotain vialla....", true);
    m.end_program();
  }
  minRevs = *limit;

  g.carX = -20;
  g.carY = 0;
  g.rivalY = 0;
  g.rivalX = 45;
  graphics::draw_long_race_road(g, m);
  graphics::draw_player_car(g, m);
}

std::optional<ScreenId> LongRace::step() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  graphics::erase_rival_car(g, m);
  if (g.rivalY > 3000) g.rivalY = 2999;
  if (g.rivalY < -500) g.rivalY = -499;
  rival_move(g, revs);
  graphics::draw_rival_car(g, m);
  blastSize = 0;
  if (g.fuel < 1) return out_of_fuel();
  if (distanceLeft < 1) return result();
  status_line();
  take_key(m.poll_key());
  if (revs > kStandingRevs) {
    steerSpeed = 0;
    steerHold = 0;
  }
  if (cars_touch()) {
    if (std::optional<ScreenId> end = crash_player()) return end;
  }
  scenery();
  rival_steers();
  steering_decay();
  rival_drifts();
  road_edges();
  if (steerSpeed != 0) {
    graphics::erase_player_car(g, m);
    g.carX = static_cast<std::int16_t>(g.carX + steerSpeed);
    graphics::draw_player_car(g, m);
  }
  pause();
  scenery();
  return std::nullopt;
}

void LongRace::status_line() {
  const GameState& g = s.state;
  platform::Machine& m = s.machine;
  ui::print_status(m, Color::Green, 2, "Raha:", g.money, "mk");
  ui::print_status(m, Color::Cyan, 20, "Matkaa:", platform::floor_real(distanceLeft));
  ui::print_status(m, Color::Red, 40, "Auton kestavyys", durability);
  // Once shown it stays: nothing else prints over row 1.
  if (g.fuel < 5) {
    m.set_color(Color::Magenta);
    m.locate(1, 62);
    m.print_text("Bensa:", false);
    m.print_number(platform::floor_real(g.fuel), false);
    m.print_text("l", true);
  }
}

void LongRace::steer(int by) {
  GameState& g = s.state;
  graphics::erase_player_car(g, s.machine);
  steerSpeed = static_cast<std::int16_t>(steerSpeed + by);
  g.carX = static_cast<std::int16_t>(g.carX + steerSpeed);
  steerHold = 16;
  graphics::draw_player_car(g, s.machine);
}

void LongRace::take_key(std::string_view key) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  const bool moving = revs < kStandingRevs;
  if (key == platform::kKeyRight && moving) {
    steer(3);
  } else if (key == platform::kKeyLeft && moving) {
    steer(-3);
  } else if (key == platform::kKeyUp && moving) {
    steerSpeed = platform::floor_int16(steerSpeed / 2.0);
    graphics::erase_player_car(g, m);
    g.carY -= g.rating;
    // The turbo's share is added to the rating's before the sum goes on the revs.
    revs = revs + (g.rating * 120 + g.turboLevel);
    graphics::draw_player_car(g, m);
  } else if (key == platform::kKeyDown && revs - g.rating * 50 > minRevs) {
    graphics::erase_player_car(g, m);
    g.carY += g.rating;
    steerHold = 16;
    // The turbo adds its level to the revs whichever way they go.
    revs = revs - g.rating * 120 + g.turboLevel;
    graphics::draw_player_car(g, m);
  } else if (key == platform::kKeyF1) {
    m.beep();
  }
}

bool LongRace::cars_touch() const {
  const GameState& g = s.state;
  return g.carY + 20 > g.rivalY && g.carX + 30 > g.rivalX && g.carY - 21 < g.rivalY &&
         g.carX - 30 < g.rivalX;
}

void LongRace::scenery() {
  graphics::scenery_step(s, revs, [this] { race_clock(); });
}

void LongRace::race_clock() {
  GameState& g = s.state;
  // A car standing with a nearly empty tank is filled up for free.
  if (revs > kStandingRevs && g.fuel < 5) g.fuel += 40;
  if (revs <= kStandingRevs) {
    distanceLeft -= g.rating * 0.011f - revs * 0.0000001f + 0.002f;
    g.fuel -= g.rating * 0.0015f;
  }
}

std::optional<ScreenId> LongRace::crash_player() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  m.play_tone(45, 1);
  scenery();
  steerSpeed = static_cast<std::int16_t>(-steerSpeed);
  graphics::erase_player_car(g, m);
  graphics::erase_rival_car(g, m);
  // The cars bounce apart sideways, the rival drifting on.
  if (g.carX < g.rivalX - 4) {
    g.carX = static_cast<std::int16_t>(g.carX - 5);
    g.rivalX += 0.5f;
    rivalDrift = 1;
  }
  if (g.carX > g.rivalX + 4) {
    g.carX = static_cast<std::int16_t>(g.carX + 5);
    g.rivalX -= 0.1f;
    rivalDrift = -1;
  }
  // Running into the rival from behind slows the player; a knock from behind pushes on.
  if (g.carY < g.rivalY) {
    g.carY -= 3;
    g.rivalY += 3;
    revs += 200;
  }
  if (g.carY > g.rivalY) {
    g.carY += 2;
    g.rivalY -= 2;
    revs -= 10;
  }
  graphics::draw_player_car(g, m);
  graphics::draw_rival_car(g, m);
  // Whole-number losses, so that a durability at the 16-bit end wraps as the game's integers do.
  const int rivalLoss = static_cast<int>(m.random_whole(2)) + 1;
  rivalDurability = static_cast<std::int16_t>(rivalDurability - rivalLoss);
  const int loss = static_cast<int>(m.random_whole(2)) + 1;
  durability = static_cast<std::int16_t>(durability - loss);
  if (durability < 1) return engine_failure();
  if (rivalDurability < 1) rival_crash();
  return std::nullopt;
}

ScreenId LongRace::engine_failure() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  blastSize = 1;
  draw_fire(m, kEngineFire, blastSize, static_cast<float>(g.carX + 265), g.carY + 30.0f);
  // Below the status line, in the fire's yellow; the fire stays on the screen.
  m.print_text("Jouduit keskeyttamaan moottoririkon vuoksi..Havisit:", false);
  m.print_number(g.stake, false);
  m.print_text("mk", true);
  ui::wait_key(m);
  g.engineLevel = 0;  // a new engine must be bought before the next race
  career::change_money(g, -g.stake);
  return game::back_to_garage(g);
}

void LongRace::rival_crash() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  rivalDurability = 4;
  draw_fire(m, kRivalFire, blastSize, g.rivalX + 265.0f, g.rivalY + 30.0f);
  // The road grey over the wreck covers the player's car beside it too: it is drawn again.
  graphics::draw_player_car(g, m);
  career::change_money(g, kCrashReward);
  // The rival starts again behind, a little slower, and breaks down sooner.
  g.rivalY = -50;
  g.rivalPace -= 0.2f;
}

void LongRace::rival_steers() {
  GameState& g = s.state;
  // A rival in front moves across into the player's path; one behind keeps off the player's
  // line and back towards the middle of the road.
  if (g.carX < g.rivalX && g.carY < g.rivalY) g.rivalX -= g.rivalPace * 0.5f;
  if (g.carX > g.rivalX && g.carY < g.rivalY) g.rivalX += g.rivalPace * 0.5f;
  if (g.carX < g.rivalX - 25 && g.carY > g.rivalY && g.rivalX < 85) g.rivalX += 0.5f;
  if (g.carX > g.rivalX + 25 && g.carY > g.rivalY && g.rivalX > -25) g.rivalX -= 0.5f;
  if (g.rivalX > 85) g.rivalX -= 1;
  if (g.rivalX < -25) g.rivalX += 1;
}

void LongRace::steering_decay() {
  steerHold = static_cast<std::int16_t>(steerHold - 1);
  if (steerHold < 1 && steerSpeed > 0) {
    steerSpeed = static_cast<std::int16_t>(steerSpeed - 1);
    steerHold = 20;
  }
  if (steerHold < 1 && steerSpeed < 0) {
    steerSpeed = static_cast<std::int16_t>(steerSpeed + 1);
    steerHold = 20;
  }
}

void LongRace::rival_drifts() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  if (rivalDrift > 0) {
    graphics::erase_rival_car(g, m);
    rivalDrift -= 0.5f;
  }
  if (rivalDrift < 0) {
    graphics::erase_rival_car(g, m);
    rivalDrift += 0.5f;
  }
  g.rivalX += rivalDrift;
  // The rival bounces off the road's edges.
  if (g.rivalX < -45) {
    graphics::erase_rival_car(g, m);
    m.play_tone(200, 1);
    rivalDrift = -rivalDrift;
    g.rivalX += 2;
  }
  if (g.rivalX > 105) {
    graphics::erase_rival_car(g, m);
    m.play_tone(200, 1);
    rivalDrift = std::floor(-rivalDrift);
    g.rivalX -= 2;
  }
}

void LongRace::road_edges() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  bool thrownBack = false;
  if (g.carX + 250 > 366) {
    graphics::erase_player_car(g, m);
    m.play_tone(100, 1);
    steerSpeed = static_cast<std::int16_t>(-steerSpeed);
    g.carX = static_cast<std::int16_t>(g.carX - 2);
    thrownBack = true;
  }
  if (g.carX + 252 < 210) {
    graphics::erase_player_car(g, m);
    m.play_tone(100, 1);
    steerSpeed = static_cast<std::int16_t>(-steerSpeed);
    g.carX = static_cast<std::int16_t>(g.carX + 2);
    thrownBack = true;
  }
  // A car still steering is drawn again where the steering takes it; one pushed against the
  // edge without steering would otherwise stay erased until its next move.
  if (thrownBack && steerSpeed == 0) graphics::draw_player_car(g, m);
}

// The lower the revs, the shorter the pause: this is how the car feels faster. The step's one
// counted wait, also when it counts nothing. A car's revs stay below 13000 (3600 and 200 for
// each knock its durability lasts); revs that only a rating set in the middle of a race can
// give count as far as a 16-bit loop counter goes, 32767, rather than for ages.
void LongRace::pause() {
  constexpr double kLongestPause = 32767;
  const double n = platform::round_half_even(revs * 0.5f);
  s.machine.busy_wait(n >= 1 ? static_cast<long>(std::min(n, kLongestPause)) : 0);
}

ScreenId LongRace::result() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  const bool won = g.carY > g.rivalY;
  if (won) {
    m.set_color(Color::Yellow);
    m.print_text("Onneksi olkoon, Voitit", false);
    m.print_number(g.stake, false);
    m.print_text("mk", true);
    career::change_money(g, g.stake);
  } else if (g.carY < g.rivalY) {
    m.set_color(Color::Green);
    m.print_text("Havisit juuri ", false);
    m.print_number(g.stake, false);
    m.print_text("mk!!", true);
    career::change_money(g, -g.stake);
  }
  // Level: nothing is said and nothing paid, but the key is still awaited.
  ui::wait_key(m);
  // Only the top driver races for more than 9000.
  if (g.stake > 9000 && won) {
    ++g.longTitles;
    show_championship(s);
  }
  return game::back_to_garage(g);
}

ScreenId LongRace::out_of_fuel() {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  print_message(m, "BENSA LOPPUI!!!", true);
  ui::wait_key(m);
  career::change_money(g, -g.stake);
  g.fuel = 0;
  return game::back_to_garage(g);
}

ScreenId long_race(career::Session& s) {
  career::keep_at_race_start(s);
  LongRace race(s);
  race.set_up();
  for (;;) {
    if (std::optional<ScreenId> next = race.step()) return *next;
  }
}

}  // namespace kiihdytys::racing

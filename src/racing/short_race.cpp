#include "racing/short_race.h"

#include <array>
#include <cmath>
#include <string>

#include "career/snapshot.h"
#include "game/garage.h"
#include "graphics/picture.h"
#include "graphics/player_car.h"
#include "graphics/race_scenes.h"
#include "graphics/spectator.h"
#include "platform/convert.h"
#include "racing/championship.h"
#include "ui/wait_key.h"

namespace kiihdytys::racing {

using platform::Color;
namespace {

using career::GameState;
using career::ScreenId;
using graphics::PictureRow;

struct ToneStep {
  double hz;
  double ticks;
};

// The engines start: a falling, slowing growl.
constexpr std::array<ToneStep, 15> kEngineStart = {{
    {90, 0.3},
    {88, 0.3},
    {85, 0.3},
    {82, 0.3},
    {80, 0.4},
    {75, 0.4},
    {70, 0.5},
    {65, 0.5},
    {60, 0.6},
    {55, 0.6},
    {50, 0.7},
    {50, 0.9},
    {48, 1},
    {46, 1.5},
    {45, 3},
}};

constexpr int kLightsRow = 6;
constexpr std::array<int, 4> kLightColumns = {34, 36, 38, 40};
constexpr int kLightCount = 9000;  // passes a light stays on
constexpr char kLight[] = "\xDB";
constexpr float kFinish = 180;
constexpr float kRollInStop = -15;

// Rubber on the strip: a row (speed, position) leaves marks while the car is faster than the
// speed and nearer the start than the position.
struct MarkRow {
  float speedAbove;
  float positionBelow;
};
constexpr std::array<MarkRow, 4> kRivalMarksWaiting = {
    {{0.5f, 5}, {0.8f, 10}, {1.0f, 20}, {2.0f, 40}}};
constexpr std::array<MarkRow, 4> kRivalMarksRacing = {
    {{0.5f, 5}, {0.8f, 10}, {1.2f, 20}, {2.0f, 40}}};
// The third row's 9.0 means the player's car marks nothing there between 10 and 20.
constexpr std::array<MarkRow, 9> kPlayerMarks = {{
    {0.5f, 5},
    {0.7f, 10},
    {9.0f, 20},
    {1.0f, 40},
    {1.2f, 60},
    {1.4f, 80},
    {1.6f, 100},
    {1.8f, 140},
    {2.0f, 190},
}};

// The rear wheels, in black; once the race is on the rival's marks sit a pixel higher.
constexpr auto kRearWheels = std::to_array<PictureRow>({
    graphics::step(),
    graphics::color(Color::Black),
    graphics::point(252, 19),
    graphics::point(278, 19),
    graphics::point(253, 19),
    graphics::point(277, 19),
});
constexpr auto kRivalRearWheelsRacing = std::to_array<PictureRow>({
    graphics::step(),
    graphics::color(Color::Black),
    graphics::point(252, 19),
    graphics::point(278, 18),
    graphics::point(253, 18),
    graphics::point(277, 18),
});

template <size_t N, size_t R>
void tyre_marks(const std::array<MarkRow, N>& rows, const std::array<PictureRow, R>& wheels,
                float speed, float x, float y, const GameState& g, platform::Machine& m) {
  for (const MarkRow& r : rows) {
    if (speed > r.speedAbove && y < r.positionBelow) graphics::draw_picture(wheels, g, m, x, y);
  }
}

void engine_start(platform::Machine& m) {
  for (const ToneStep& t : kEngineStart) m.play_tone(t.hz, t.ticks);
}

void print_at(platform::Machine& m, int row, int column, const std::string& text) {
  m.locate(row, column);
  m.print_text(text, true);
}

// The pace of a step: the nearer the leader is to the start, the longer the pause.
void pace_delay(platform::Machine& m, float position) {
  long count = 0;
  if (position < 40) count += 500;
  if (position < 20) count += 1000;
  if (position < 10) count += 2000;
  if (position < 5) count += 3000;
  m.busy_wait(count);
}

// The sponsor pays before every race and is named on a screen of its own.
void sponsor_notice(GameState& g, platform::Machine& m) {
  career::change_money(g, g.sponsorPay);
  m.clear_screen();
  m.set_color(Color::Green);
  print_at(m, 8, 20, "Ohjelman tarjoaa");
  m.set_color(Color::Red);
  print_at(m, 10, 22, g.sponsorName);
  ui::wait_key(m);
}

// One figure at a random place of a band; figureY runs 10..309, mostly below the screen.
void spectator(GameState& g, platform::Machine& m, float xSpan, int xFirst) {
  g.figureX = static_cast<std::int16_t>(m.random_whole(xSpan) + static_cast<float>(xFirst));
  g.figureY = static_cast<std::int16_t>(m.random_whole(300) + 10);
  graphics::draw_spectator(g, m);
}

// The rival's colour, never the lanes' dark grey, and looks that grow with the rival's pace.
void dress_rival(GameState& g, platform::Machine& m) {
  do {
    g.rivalColor = static_cast<std::int16_t>(m.random_whole(15) + 1);
  } while (g.rivalColor == 8);
  int look = static_cast<int>(m.random_whole(40)) + 1;
  if (g.rivalPace > 0.4f) look += 10;
  if (g.rivalPace > 0.8f) look += 20;
  if (g.rivalPace > 1.0f) look += 30;
  if (g.rivalPace > 1.5f) look += 40;
  if (g.rivalPace > 1.8f) look += 50;
  if (g.rivalPace > 2.0f) look += 60;
  g.rivalLook = static_cast<std::int16_t>(look);
}

void roll_in(GameState& g, platform::Machine& m) {
  g.carX = -115;
  g.carY = -30;
  do {
    graphics::erase_player_car(g, m);
    g.carY += 1;
    graphics::draw_player_car(g, m);
    m.busy_wait(0);
  } while (g.carY <= kRollInStop);
  m.set_color(g.carColor);
  print_at(m, 1, 27, "  " + g.playerName + "  ");
  m.set_color(Color::White);
  print_at(m, 2, 27, "      vs       ");
  m.set_color(g.rivalColor);
  print_at(m, 3, 27, std::string(15, ' '));
  g.rivalY = -30;
  g.rivalX = 180;
  engine_start(m);
  do {
    graphics::erase_rival_car(g, m);
    g.rivalY += 1;
    graphics::draw_rival_car(g, m);
    m.busy_wait(0);
  } while (g.rivalY <= kRollInStop);
}

// Four red lights, each on for its count of passes. A key during the first three is a false
// start at once; during the fourth it waits in the buffer until that light has counted out.
// Returns false on a false start.
bool start_lights(platform::Machine& m, std::int16_t& count) {
  print_at(m, 5, 32, std::string(11, ' '));
  print_at(m, kLightsRow, 32, "  O O O O  ");
  print_at(m, 7, 32, std::string(11, ' '));
  m.play_tone(600, 2);
  m.set_color(Color::Red);
  for (size_t light = 0; light < 3; ++light) {
    do {
      print_at(m, kLightsRow, kLightColumns[light], kLight);
      ++count;
      if (!m.poll_key().empty()) return false;
    } while (count <= kLightCount);
    count = 0;
    m.play_tone(600, 2);
  }
  do {
    print_at(m, kLightsRow, kLightColumns[3], kLight);
    ++count;
    m.busy_wait(0);  // no poll here, but every pass may be shown
  } while (count <= kLightCount);
  count = 0;
  if (!m.poll_key().empty()) return false;

  m.set_color(Color::Green);
  for (int column : kLightColumns) print_at(m, kLightsRow, column, kLight);
  m.play_tone(900, 2);
  m.set_color(Color::Yellow);
  print_at(m, 1, 27, std::string(16, ' '));
  print_at(m, 2, 27, "       GO !     ");
  print_at(m, 3, 27, std::string(16, ' '));
  return true;
}

enum class Outcome { Racing, Won, Lost, Level };

Outcome outcome(const GameState& g) {
  if (g.carY > kFinish && g.rivalY < kFinish + 1) return Outcome::Won;
  if (g.rivalY > kFinish && g.carY < kFinish + 1) return Outcome::Lost;
  if (g.rivalY == g.carY && g.carY > kFinish) return Outcome::Level;
  // Both past the line in the same step and not level: the one further down wins.
  if (g.carY > kFinish && g.rivalY > kFinish)
    return g.carY > g.rivalY ? Outcome::Won : Outcome::Lost;
  return Outcome::Racing;
}

// The fitted parts and body items push the car on once it is past their marks; the engine,
// the flywheel, the locked axle and a light tank help it off the line.
void boosts(GameState& g) {
  if (g.carY > 72 && g.turboLevel > 0) g.rating += g.turboLevel * 0.003f;
  if (g.carY > 68 && g.coolerLevel > 0 && g.turboLevel > 1) g.rating += g.coolerLevel * 0.002f;
  if (g.carY > 90 && g.airIntakes > 1) g.rating += 0.01f;
  if (g.carY > 110 && g.bodyKit > 1) g.rating += 0.01f;
  if (g.carY < 25 && g.engineLevel > 3) g.carY += 0.5f;
  if (g.carY < 20 && g.tuneFlag4 > 0) g.carY += 0.3f;
  if (g.carY < 10 && g.tuneFlag6 > 0) g.carY += 0.4f;
  if (g.carY < 10 && g.fuel < 10) g.carY += 0.2f;
}

// The first line of a result in its colour; the second follows at row 2, column 27.
void result_heading(platform::Machine& m, int color, const std::string& first) {
  m.set_color(color);
  print_at(m, 1, 27, first);
  m.locate(2, 27);
}

ScreenId won(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  career::change_money(g, g.stake);
  result_heading(m, 14, "  " + g.playerName + " Voitti! ");
  m.print_text("  Voittosumma", false);
  m.print_number(g.stake, false);
  m.print_text("  ", true);
  print_at(m, 3, 27, "  ----- Seiko -----   ");
  if (g.stake > 4500) {
    ++g.shortTitles;
    show_championship(s);  // its picture stays while the last key is awaited
  }
  g.promoText = m.poll_until_key();
  return game::back_to_garage(g);
}

// Level at the line: the stake is shared.
ScreenId level(GameState& g, platform::Machine& m) {
  result_heading(m, 14, "  TasaPeli !!!!!!!!!! ");
  m.print_text("  Voitot jaetaan ", false);
  m.print_number(static_cast<float>(g.stake) / 2.0f, false);
  m.print_text(" ", true);
  print_at(m, 3, 27, "  ----- Seiko -----   ");
  career::change_money(g, static_cast<int>(std::floor(static_cast<float>(g.stake) / 2.0f)));
  g.promoText = m.poll_until_key();
  return game::back_to_garage(g);
}

ScreenId lost(GameState& g, platform::Machine& m) {
  result_heading(m, 4, " " + g.rivalName + " Voitti");
  m.print_text(" Havisit ", false);
  m.print_number(g.stake, false);
  m.print_text("mk     ", true);
  print_at(m, 3, 27, "  ----- Seiko -----   ");
  m.poll_until_key();
  career::change_money(g, -g.stake);
  return game::back_to_garage(g);
}

// A key while the lights were red: the stake is lost.
ScreenId false_start(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  // The key that jumped the lights has been taken; the result waits for a new one.
  result_heading(m, 4, " Otit varas lahdon!!! ");
  m.print_text(" Havisit ", false);
  m.print_number(g.stake, false);
  m.print_text("mk ", true);
  print_at(m, 3, 27, "  ----- Seiko -----   ");
  m.poll_until_key();
  career::change_money(g, -g.stake);
  return game::back_to_garage(g);
}

}  // namespace

// The count runs on from band to band, and every band draws at least one figure. A crowd
// stops growing at kMostSpectators: the bounds of a car and a rival the game can build stay far
// below, and beyond them (a rating or looks set past any shop's) the 16-bit count would wrap
// round before reaching its bound and the crowd would never end.
std::int16_t draw_crowd(GameState& g, platform::Machine& m) {
  constexpr std::int16_t kMostSpectators = 32000;
  const auto k = platform::to_int16(std::floor(g.rating + g.rivalPace) / 3.0f);
  std::int16_t count = 1;
  do {
    spectator(g, m, 200, 100);
    ++count;
  } while (200 * k >= count && count < kMostSpectators);
  do {
    spectator(g, m, -100, 1);
    ++count;
  } while (count <= g.rating * 200.0f && count < kMostSpectators);
  do {
    spectator(g, m, 200, 400);
    ++count;
  } while (count <= g.rivalPace * 200.0f + static_cast<float>(g.rivalLook) &&
           count < kMostSpectators);
  return count;
}

ScreenId short_race(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;

  if (g.sponsorPay > 0) sponsor_notice(g, m);
  career::keep_at_race_start(s);

  m.set_screen();
  m.clear_screen();
  graphics::draw_drag_strip(g, m);
  for (int row = 1; row <= 3; ++row) print_at(m, row, 27, std::string(23, ' '));
  engine_start(m);

  std::int16_t crowdCount = draw_crowd(g, m);
  dress_rival(g, m);
  roll_in(g, m);

  // Ready: the rival's name until a key starts the lights. The rival's picture has left its own
  // last colour current (black for a top-class car), so the name and the lights' frame take the
  // rival's colour again.
  m.set_color(g.rivalColor);
  do {
    print_at(m, 3, 27, " " + g.rivalName);
  } while (m.poll_key().empty());

  if (!start_lights(m, crowdCount)) return false_start(s);

  // One start in five the rival gets away better.
  std::int16_t leadPos = static_cast<std::int16_t>(m.random_whole(5) + 1);
  if (leadPos == 2) g.rivalPace += 0.4f;
  if (g.rivalPace < 0) g.rivalPace = 0.1f;

  // The rival is off at the green; the player's car waits for a key.
  for (;;) {
    if (!m.poll_key().empty()) break;
    graphics::erase_rival_car(g, m);
    g.rivalY += g.rivalPace;
    g.rivalPace += g.rating * 0.001f;
    graphics::draw_rival_car(g, m);
    pace_delay(m, g.rivalY);
    tyre_marks(kRivalMarksWaiting, kRearWheels, g.rivalPace, g.rivalX, g.rivalY, g, m);
    if (g.rivalY > kFinish && g.carY < kFinish + 1) {
      // The rival finished before the player ever started: the stake goes without a word.
      career::change_money(g, -g.stake);
      return game::back_to_garage(g);
    }
  }

  // The race: both cars run on their own, 0.1 % faster every step, and the leader's place paces
  // the steps. Cars the game can build reach the line in under a thousand steps; cars that
  // cannot (a rating and a pace set at or below 0) stop after kMostRaceSteps, and the one
  // further down the strip wins.
  constexpr int kMostRaceSteps = 2000;
  for (int steps = 1;; ++steps) {
    graphics::erase_player_car(g, m);
    graphics::erase_rival_car(g, m);
    tyre_marks(kPlayerMarks, kRearWheels, g.rating, g.carX, g.carY, g, m);
    tyre_marks(kRivalMarksRacing, kRivalRearWheelsRacing, g.rivalPace, g.rivalX, g.rivalY, g, m);
    g.rating = g.rating + g.rating * 0.001f;
    g.rivalPace = g.rivalPace + g.rating * 0.001f;
    g.carY += g.rating;
    g.rivalY += g.rivalPace;
    if (g.carY < g.rivalY) leadPos = platform::to_int16(g.rivalY);
    if (g.carY > g.rivalY) leadPos = platform::to_int16(g.carY);
    switch (outcome(g)) {
      case Outcome::Won:
        return won(s);
      case Outcome::Lost:
        return lost(g, m);
      case Outcome::Level:
        return level(g, m);
      case Outcome::Racing:
        break;
    }
    if (steps == kMostRaceSteps) {
      if (g.carY > g.rivalY) return won(s);
      if (g.carY < g.rivalY) return lost(g, m);
      return level(g, m);
    }
    boosts(g);
    graphics::draw_player_car(g, m);
    graphics::draw_rival_car(g, m);
    pace_delay(m, leadPos);
  }
}

}  // namespace kiihdytys::racing

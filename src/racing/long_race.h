#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "career/session.h"

namespace kiihdytys::racing {

// The road race against one rival for the doubled stake: Left and Right steer, Down gives more
// speed and Up less, F1 sounds the horn. The distance, the tank or the engine ends it, and every
// way out leads to the garage with its marker on the first entry. A car rated 0 or below stops
// the game.
career::ScreenId long_race(career::Session& s);

// The lowest revs Down may leave above the rating's share: a whole number that does not rise as
// the rating rises. None for a rating of 0 or below.
std::optional<std::int16_t> min_revs(float rating);

// The rival's move along the road relative to the player's car: it gains while the player's
// revs are high and falls back only below 500.
void rival_move(career::GameState& g, float revs);

// One long race: its own values beside the record's, and the parts of its step.
struct LongRace {
  explicit LongRace(career::Session& session) : s(session) {}

  career::Session& s;

  float revs = 3600;  // above 3500 the car stands
  std::int16_t minRevs = 0;
  float distanceLeft = 40;
  std::int16_t durability = 0;
  std::int16_t rivalDurability = 40;
  std::int16_t steerSpeed = 0;  // pixels a step, positive to the right
  std::int16_t steerHold = 0;   // steps before the steering starts to straighten
  float rivalDrift = 0;         // the rival's sideways speed after a collision
  std::int16_t blastSize = 0;

  // The road, both cars and the values above. Ends the program when the rating is 0 or below.
  void set_up();
  // One step of the race; the screen that follows once the race is over.
  std::optional<career::ScreenId> step();

  // The parts of a step, in the order it runs them.
  void status_line();
  void take_key(std::string_view key);
  bool cars_touch() const;
  // Both cars lose 1 or 2 durability; the screen that follows when the player's engine failed.
  std::optional<career::ScreenId> crash_player();
  // Distance and fuel; runs inside each scenery step, between erasing and moving the posts.
  void race_clock();
  void rival_steers();
  void steering_decay();
  void rival_drifts();
  void road_edges();
  void pause();

  // The ways the race ends.
  career::ScreenId result();

 private:
  career::ScreenId out_of_fuel();
  void scenery();
  void steer(int by);
  void rival_crash();
  career::ScreenId engine_failure();
};

}  // namespace kiihdytys::racing

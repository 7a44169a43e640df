#pragma once

#include <cstdint>

#include "career/session.h"

namespace kiihdytys::career {

// What a career needs to go on from the garage as it would have: the record, the generator
// (its state and how many values it has drawn) and the values of the session that outlive a
// screen. The game's clock is not part of it.
struct Snapshot {
  // Where it was taken: a page asks before it is closed in the middle of a race. Not kept.
  enum class Moment { garage, race };
  Moment moment = Moment::garage;
  GameState state;
  std::uint32_t randomState = 0;
  std::uint64_t randomDraws = 0;
  RoadsidePosts posts;
  EntryMarkers entry;
};

Snapshot snapshot_of(const Session& s);

// The garage has drawn itself (or found both titles held): the career as it stands.
void keep_at_garage(Session& s);

// A race has started, its sponsor paid: the career as it would stand if the race were lost
// (the stake gone, back in the garage), so that leaving a race unfinished loses it.
void keep_at_race_start(Session& s);

// Puts a kept career on the session, ready to go on from the garage.
void restore(Session& s, const Snapshot& snapshot);

}  // namespace kiihdytys::career

/*
 * Copies a session's lasting values out to keepCareer and back, so a session value added to
 * Snapshot needs a line in both snapshot_of and restore.
 */
#include "career/snapshot.h"

namespace kiihdytys::career {

Snapshot snapshot_of(const Session& s) {
  Snapshot k;
  k.state = s.state;
  k.randomState = s.machine.random().state();
  k.randomDraws = s.machine.random().draws();
  k.posts = s.posts;
  k.entry = s.entry;
  return k;
}

void keep_at_garage(Session& s) {
  if (s.keepCareer) s.keepCareer(snapshot_of(s));
}

void keep_at_race_start(Session& s) {
  if (!s.keepCareer) return;
  Snapshot k = snapshot_of(s);
  // Only the copy pays: with 1000 mk and a stake of 300 it holds 700, while the running session
  // keeps 1000.
  change_money(k.state, -k.state.stake);
  k.state.markerY = kGarageFirstMarker;
  k.moment = Snapshot::Moment::race;
  s.keepCareer(k);
}

void restore(Session& s, const Snapshot& k) {
  s.state = k.state;
  s.machine.random().restore(k.randomState, k.randomDraws);
  s.posts = k.posts;
  s.entry = k.entry;
  s.screen = ScreenId::garage_screen;
}

}  // namespace kiihdytys::career

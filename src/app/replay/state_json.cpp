/*
 * Starts from the record's own JSON and adds the values that live in the session and machine, not
 * the record.
 */
#include "app/replay/state_json.h"

#include "app/careers/record_json.h"

namespace kiihdytys::replay {

std::string state_json(const career::Session& s) {
  careers::Json j = careers::record_json(s.state);
  j["time_ms"] = s.machine.now() / platform::kNanosPerMs;
  j["screen"] = std::string(career::screen_name(s.screen));
  j["ended"] = s.machine.ended();
  return careers::write_json(j);
}

}  // namespace kiihdytys::replay

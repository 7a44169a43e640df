/*
 * Starts from the record's own JSON and adds the machine's clock in milliseconds, the screen's
 * name and the ended flag before writing it out.
 */
#include "app/replay/state_json.h"

#include "app/careers/record_json.h"

namespace kiihdytys::replay {

std::string state_json(const career::Session& s) {
  keeping::Json j = keeping::record_json(s.state);
  j["time_ms"] = s.machine.now() / platform::kNanosPerMs;
  j["screen"] = std::string(career::screen_name(s.screen));
  j["ended"] = s.machine.ended();
  return keeping::write_json(j);
}

}  // namespace kiihdytys::replay

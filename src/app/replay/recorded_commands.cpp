/*
 * Recognises the script lines that come from recordings and turns those that need action at run
 * time into commands, with true meaning only that the line was one of these, right or wrong.
 */
#include "app/replay/recorded_commands.h"

namespace kiihdytys::replay {

bool parse_recorded(std::string_view line, int number, std::optional<Command>& out,
                    std::string& why) {
  const std::size_t space = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  out.reset();
  if (word == "recording") {
    recording::check_version(rest, why);
    return true;
  }
  if (word == "new") {
    if (!rest.empty()) why = "'new' takes nothing after it";
    return true;
  }
  Command c{Command::Kind::Career, number, {}, 1, 0, {}, {}, {}, {}};
  if (word == "career") {
    // A bad line is still a recorded one: true with `why` filled and `out` empty.
    if (!recording::read_career(rest, why)) return true;
    // Kept as text; run_script parses it again when it restores the career.
    c.value = std::string(rest);
    out = std::move(c);
    return true;
  }
  if (word == "at") {
    auto e = recording::parse_event(rest, why);
    if (!e) return true;
    c.kind = Command::Kind::At;
    c.event = std::move(*e);
    out = std::move(c);
    return true;
  }
  return false;
}

}  // namespace kiihdytys::replay

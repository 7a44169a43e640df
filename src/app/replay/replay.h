#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/recording/recording.h"
#include "platform/machine.h"
#include "platform/types.h"

namespace kiihdytys::career {
struct Session;
struct Snapshot;
}  // namespace kiihdytys::career

namespace kiihdytys::replay {

// One line of a replay script.
struct Command {
  // At: a recorded change to the key buffer at its wait point; Career: a recording's start
  // from a kept career, before the game's first step; Type: a line of typed characters.
  enum class Kind { Key, Wait, Set, Shot, State, Tones, Save, Continue, At, Career, Type };
  Kind kind;
  int line;
  platform::Text key;           // Key: the key as the keyboard hands it out; Type: the characters
  int repeat = 1;               // Key: how many presses
  long waitMs = 0;              // Wait
  std::string field;            // Set
  std::string value;            // Set: the value as written
  std::string path;             // Shot, State, Tones, Save, Continue
  recording::Event event = {};  // At
};

struct Script {
  std::vector<Command> commands;
};

// Reads a whole script before anything runs; a bad line gives its number and what is wrong.
// A script asks at most a wait of a month and a million presses.
// Outputs are named inside the output folder: an absolute path or one with ".." is refused.
std::optional<Script> parse_script(std::string_view text, std::string& error);

struct Outcome {
  int exitStatus = 0;  // 0, or 2 when a command failed while the game ran
  std::string stateJson;
  std::string error;
};

// Looks on while a script plays, for tests that check the game as it goes. An exception thrown
// here stops the play and leaves run_script.
class Observer {
 public:
  virtual ~Observer() = default;
  // Every wait point of the game: a keyboard poll, a counted loop, a tone that waits.
  virtual void wait_point(const career::Session&, platform::WaitKind) {}
  // Each command as it is carried out: a key just before it is pressed (once a press), a wait
  // as it starts, a set once it has changed the record, an output once it is written.
  virtual void command(const career::Session&, const Command&) {}
  // The script has run out, or the program has ended.
  virtual void finished(const career::Session&) {}
};

// Plays the script on the headless machine: before the first command the game runs until it
// first asks for input; each key press then runs until the game has taken the key and asks for
// input again with an empty buffer (or 600 s of game time pass); a `type` line presses its
// characters so, one at a time. A recorded change (an "at" line) is made at its own wait point,
// and the last of a run of them is followed as a key press is; an "end" stops the game where it
// stands. Relative paths are taken from `base`, or from the current directory when it is empty;
// outputs are written there under a temporary name and renamed, never through a link. Every
// snapshot the game takes of the career is handed to keep as well, when given, and a career
// taken up by `continue` to continued (its file, as named).
Outcome run_script(
    const Script& script, Observer* observer = nullptr, const std::filesystem::path& base = {},
    std::function<void(const career::Snapshot&)> keep = {},
    const std::function<void(platform::Machine&)>& attach = {},
    std::function<void(const std::string& file, std::int64_t startedAt)> continued = {});
// `attach` is handed the machine before the game starts (a recorder watches its keys).

}  // namespace kiihdytys::replay

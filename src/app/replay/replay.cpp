/*
 * Parses a replay script into commands and plays them against the game with no window. run_script
 * runs the game on a ReplayBackend, which gets control at each wait point: it either returns, so
 * the game runs on, or carries out commands until one needs the game to move. Checks made while
 * parsing are relied on while running. The script's end, a continued career and an error each
 * leave the game by an exception that run_script catches; the backend outlives this, so its place
 * in the script is kept.
 */
#include "app/replay/replay.h"

#include <fcntl.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "app/careers/folder.h"
#include "app/careers/kept_career.h"
#include "app/careers/safe_files.h"
#include "app/replay/png_image.h"
#include "app/replay/recorded_commands.h"
#include "app/replay/state_json.h"
#include "career/snapshot.h"
#include "career/state_fields.h"
#include "flow/flow.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace kiihdytys::replay {
namespace {

using platform::Nanos;

// Reckoned on the machine's clock: ten minutes for the game to go idle after a key before the
// script goes on regardless.
constexpr Nanos kKeyTimeout = 600 * platform::kNanosPerSecond;
// The most a script may ask: a wait of a month, a million presses.
constexpr long kLongestWaitMs = 1'000'000'000;
constexpr int kMostPresses = 1'000'000;

// Built on the first call and shared from then on. The views point into kKeyNames, and a repeated
// name keeps its first key.
const std::map<std::string_view, std::string_view>& named_keys() {
  static const std::map<std::string_view, std::string_view> keys = [] {
    std::map<std::string_view, std::string_view> names;
    for (const platform::KeyName& k : platform::kKeyNames) names.emplace(k.name, k.key);
    return names;
  }();
  return keys;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The end test refuses trailing text: "12" passes, while "12a", "+12" and an empty string fail. A
// failed call may still have changed `out`, as "12a" does.
template <typename T>
bool parse_whole(std::string_view s, T& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_real(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // isfinite refuses "inf", "nan" and numbers too large for a float, such as 1e99, which strtof
  // turns into infinity.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Checks a value for a field and, with a record, stores it.
bool set_field(const career::StateField& f, const std::string& value, career::GameState* g) {
  // Parsed as an int first, so that 40000 is refused by the range test and not wrapped to -25536.
  if (auto p = std::get_if<std::int16_t career::GameState::*>(&f.member)) {
    int v = 0;
    if (!parse_whole(value, v) || v < -32768 || v > 32767) return false;
    if (g) g->*(*p) = static_cast<std::int16_t>(v);
  } else if (auto q = std::get_if<float career::GameState::*>(&f.member)) {
    float v = 0;
    if (!parse_real(value, v)) return false;
    if (g) g->*(*q) = v;
  } else if (g) {
    // A text field takes whatever it is given, so nothing is checked for it without a record.
    g->*std::get<platform::Text career::GameState::*>(f.member) = platform::utf8_to_cp437(value);
  }
  return true;
}

// Thrown from inside the game's own calls, at a wait point, or from finish; run_script turns it
// into the outcome's error text.
struct ScriptError {
  int line;
  std::string message;
};
// Leaves a game that is still running once the script has no more commands.
struct ScriptDone {};
// Unwinds the game to go on from a kept career's garage.
struct ContinueCareer {
  career::Snapshot snapshot;
};

// Whether an output's name stays inside the output folder.
bool inside_output_folder(const std::string& name) {
  if (name.starts_with("/")) return false;
  // Compares whole path parts: "a/../b" has the part ".." and is refused, while "a..b" is a single
  // part and passes. After the last part `from` is size + 1, which ends the loop.
  for (std::size_t from = 0; from <= name.size();) {
    std::size_t to = name.find('/', from);
    if (to == std::string::npos) to = name.size();
    if (name.compare(from, to - from, "..") == 0 && to - from == 2) return false;
    from = to + 1;
  }
  return true;
}

// The headless backend that plays the script: it takes control at the game's wait points.
class ReplayBackend : public platform::Backend {
 public:
  // The script is held by reference, and pendingKey_ and target_ point into its commands, so it
  // must outlive the backend and stay unchanged.
  ReplayBackend(const Script& script, Observer* observer, std::filesystem::path base)
      : script_(script), observer_(observer), base_(std::move(base)) {
    // A recording's first change may come before the game first asks for input.
    std::size_t first = 0;
    while (first < script_.commands.size() &&
           script_.commands[first].kind == Command::Kind::Career) {
      ++first;
    }
    if (first < script_.commands.size() && script_.commands[first].kind == Command::Kind::At) {
      // Running has no condition to meet, so the very first wait point already goes to
      // run_commands, where the change is compared with its own point.
      mode_ = Mode::Running;
    }
  }
  std::function<void(const std::string&, std::int64_t)> continued;
  // Must be set before the game runs: wait points and outputs use it without a test.
  career::Session* session = nullptr;
  // The last snapshot the game took of the career.
  std::optional<career::Snapshot> lastSnapshot;

  // The heart of the replay. Each waiting mode has its own condition, and until it is met the call
  // returns and the game runs on. Once met, presses left from the current key or type command go
  // first, one for each idle point or timeout; only then does the script move to its next command.
  void wait_point(platform::Machine& m, platform::WaitKind kind) override {
    if (observer_) observer_->wait_point(*session, kind);
    // Idle means the game is looking for a key and has used up those it was given.
    const bool idle = kind == platform::WaitKind::Poll && m.keys().empty();
    if (mode_ == Mode::WaitingForIdle) {
      if (!idle && m.now() < deadline_) return;
    } else if (mode_ == Mode::Waiting) {
      if (m.now() < deadline_) return;
    } else if (mode_ == Mode::AtPoint) {
      // reached has applied the change by the time it returns true, and pc_ is already past it, so
      // the script goes on with the following command.
      if (!reached(m)) return;
    }
    mode_ = Mode::Running;
    if (pressesLeft_ > 0) {
      press(m, *pendingKey_);
      return;
    }
    run_commands(m);
  }

  // After the program has ended: the rest of the script, with keys and waits doing nothing.
  void finish() {
    pressesLeft_ = 0;
    while (pc_ < script_.commands.size()) {
      const Command& c = script_.commands[pc_++];
      // A recorded change needs a running game, except "end", which agrees with a game that is
      // over and is only shown to the observer.
      if (c.kind == Command::Kind::Continue ||
          (c.kind == Command::Kind::At && c.event.kind != recording::Event::Kind::End)) {
        throw ScriptError{c.line, "the game has ended"};
      }
      if (c.kind != Command::Kind::Key && c.kind != Command::Kind::Type &&
          c.kind != Command::Kind::Wait) {
        output(c);
      }
    }
  }

  void finished() {
    if (observer_) observer_->finished(*session);
  }

 private:
  enum class Mode { Running, WaitingForIdle, Waiting, AtPoint };

  void press(platform::Machine& m, const Command& c) {
    // The character is found from the count still left: for "abc", 3 left gives index 0 and 1 left
    // gives index 2. The count must therefore go down only after the press.
    if (c.kind == Command::Kind::Type) {
      // One character of the line, seen as a key of its own.
      const Command one{Command::Kind::Key,
                        c.line,
                        platform::Text(1, c.key[c.key.size() - static_cast<size_t>(pressesLeft_)]),
                        1,
                        0,
                        {},
                        {},
                        {},
                        {}};
      if (observer_) observer_->command(*session, one);
      m.keys().push(one.key);
    } else {
      if (observer_) observer_->command(*session, c);
      m.keys().push(c.key);
    }
    --pressesLeft_;
    mode_ = Mode::WaitingForIdle;
    deadline_ = m.now() + kKeyTimeout;
  }

  void run_commands(platform::Machine& m) {
    while (pc_ < script_.commands.size()) {
      // Moved on before the command runs, because many commands return or throw, and the next call
      // must then start with the one after.
      const Command& c = script_.commands[pc_++];
      if (c.kind != Command::Kind::At && follow_recorded(m)) {
        // Steps back, so that this command is taken again once the game has read the recorded
        // keys.
        --pc_;
        return;
      }
      switch (c.kind) {
        case Command::Kind::At:
          if (!at_point(m, c)) return;
          break;
        case Command::Kind::Career:
          break;  // put on the session before the game started
        case Command::Kind::Key:
        case Command::Kind::Type:
          // Kept for the later wait points, where wait_point makes the remaining presses itself.
          pendingKey_ = &c;
          pressesLeft_ = c.kind == Command::Kind::Type ? static_cast<int>(c.key.size()) : c.repeat;
          if (pressesLeft_ > 0) {
            press(m, c);
            return;
          }
          break;
        case Command::Kind::Wait:
          if (observer_) observer_->command(*session, c);
          mode_ = Mode::Waiting;
          deadline_ = m.now() + c.waitMs * platform::kNanosPerMs;
          // Nothing happens at an idle look before then, unless an observer watches each.
          if (!observer_) m.quiet_polls_until(deadline_);
          return;
        case Command::Kind::Continue: {
          std::string text;
          // An absolute path replaces base_ under the filesystem rule for joining, and parse_line
          // lets `continue` name one.
          if (const int e = keeping::read_bounded(AT_FDCWD, (base_ / c.path).string(),
                                                  keeping::kCareerFileCap, false, text);
              e != 0) {
            throw ScriptError{c.line, "cannot read " + keeping::cut_for_message(c.path) + " (" +
                                          keeping::read_fault_text(e, keeping::kCareerFileCap) +
                                          ")"};
          }
          std::string why;
          const auto kept = keeping::read_kept_career(text, why);
          if (!kept) throw ScriptError{c.line, keeping::cut_for_message(c.path) + ": " + why};
          if (continued) continued(c.path, kept->startedAt);
          if (observer_) observer_->command(*session, c);
          // As at the start: the commands go on once the garage asks for input.
          mode_ = Mode::WaitingForIdle;
          deadline_ = m.now() + kKeyTimeout;
          // Unwinds run_flow; run_script restores the snapshot and starts the flow again on this
          // same backend, whose mode and deadline were set just above.
          throw ContinueCareer{kept->snapshot};
        }
        default:
          output(c);
      }
    }
    // A script that ends in recorded changes first lets the game take their keys. The next call
    // finds no commands and the flag cleared, and so ends the script.
    if (follow_recorded(m)) return;
    throw ScriptDone{};
  }

  // The recorded change `c` waits for its wait point: made at once when the game is there, else
  // false and the game runs on to it.
  bool at_point(platform::Machine& m, const Command& c) {
    // Remembered for wait_point, which tests the same change again at each later point while the
    // mode is AtPoint.
    target_ = &c;
    if (reached(m)) return true;
    mode_ = Mode::AtPoint;
    if (!observer_) m.quiet_polls_until(c.event.at.time);
    return false;
  }

  // Whether the game is at the target's wait point, whose change is then made; a wait point
  // passed without stopping there is a recording this game cannot play.
  bool reached(platform::Machine& m) {
    const Command& c = *target_;
    switch (recording::due(m.wait_point_mark(), c.event.at)) {
      case recording::Due::Before:
        return false;
      case recording::Due::Past:
        throw ScriptError{c.line, "the game passed this wait point without stopping there"};
      case recording::Due::Here:
        break;
    }
    std::string why;
    if (!recording::apply(m.keys(), c.event, why)) throw ScriptError{c.line, why};
    if (observer_) observer_->command(*session, c);
    // An "end" leaves no keys to be taken, so the script need not wait for idle after it.
    followRecorded_ = c.event.kind != recording::Event::Kind::End;
    return true;
  }

  // After the last of a run of recorded changes the game runs on until it has taken the keys
  // and asks for more, as after a key press: true when it must first.
  bool follow_recorded(platform::Machine& m) {
    if (!followRecorded_) return false;
    // Cleared at once, so that each run of recorded changes causes one wait and the retried
    // command then goes ahead.
    followRecorded_ = false;
    mode_ = Mode::WaitingForIdle;
    deadline_ = m.now() + kKeyTimeout;
    return true;
  }

  void write_output(const Command& c) {
    career::Session& s = *session;
    switch (c.kind) {
      case Command::Kind::Set:
        // Used without checks because parse_line has refused unknown fields and bad values; a
        // Script built another way must keep to the same rule.
        set_field(*career::find_state_field(c.field), c.value, &s.state);
        return;
      case Command::Kind::Shot: {
        const std::string png = replay::screen_png(s.machine.screen().pixels());
        if (png.empty()) throw ScriptError{c.line, "cannot make the picture (out of memory)"};
        write_file(c, png);
        return;
      }
      case Command::Kind::State:
        write_file(c, replay::state_json(s));
        return;
      case Command::Kind::Save:
        if (!lastSnapshot) throw ScriptError{c.line, "the game has taken no snapshot yet"};
        // As the game keeps it, with no dates: the same script writes the same file.
        write_file(c, keeping::kept_career_json(keeping::KeptCareer{*lastSnapshot, 0, 0}));
        return;
      case Command::Kind::Tones: {
        std::string text;
        char buf[96];
        for (const platform::Tone& t : s.machine.tone_log()) {
          // One line a tone: start in milliseconds, frequency, length in milliseconds. A 440 Hz
          // tone from 1.5 ms that lasts 20 ms gives "1.500 440 20.000".
          std::snprintf(buf, sizeof buf, "%.3f %g %.3f\n",
                        static_cast<double>(t.start) / platform::kNanosPerMs, t.freqHz,
                        static_cast<double>(t.length) / platform::kNanosPerMs);
          text += buf;
        }
        write_file(c, text);
        return;
      }
      default:
        // Commands with nothing to write, such as a recorded "end", end up here and are only shown
        // to the observer.
        return;
    }
  }

  void output(const Command& c) {
    // The observer hears of an output after it has taken effect, whereas it hears of a key before
    // the key is pushed.
    write_output(c);
    if (observer_) observer_->command(*session, c);
  }

  // Into the output folder, never through a link: written whole under a temporary name, then
  // renamed over whatever is there.
  void write_file(const Command& c, const std::string& text) const {
    // Split in two: for "shots/a.png" the folder "shots" is opened inside base_, then "a.png" is
    // replaced in it. A plain file name has an empty parent.
    const std::filesystem::path name(c.path);
    std::string why;
    const auto folder =
        keeping::open_folder_inside(base_.string(), name.parent_path().string(), why);
    if (!folder) {
      throw ScriptError{c.line,
                        "cannot write " + keeping::cut_for_message(c.path) + " (" + why + ")"};
    }
    app::Message step{};
    if (const int e = keeping::replace_whole(*folder, name.filename().string(), text, step);
        e != 0) {
      // The replay tool speaks English only.
      throw ScriptError{c.line, "cannot write " + keeping::cut_for_message(c.path) + " (" +
                                    std::string(app::pattern(step, app::Language::english)) + ": " +
                                    std::strerror(e) + ")"};
    }
  }

  const Script& script_;
  Observer* observer_;
  std::filesystem::path base_;
  size_t pc_ = 0;
  // The game first runs until it asks for input.
  Mode mode_ = Mode::WaitingForIdle;
  // Measured from zero on the machine's clock: a game that never goes idle still gets its first
  // command at the first wait point from 600 seconds on.
  Nanos deadline_ = kKeyTimeout;
  const Command* pendingKey_ = nullptr;
  int pressesLeft_ = 0;
  const Command* target_ = nullptr;
  bool followRecorded_ = false;
};

std::optional<Command> parse_line(std::string_view line, int number, std::string& why) {
  const size_t space = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space));
  Command c{Command::Kind::Key, number, {}, 1, 0, {}, {}, {}, {}};

  if (word == "key") {
    std::string_view name = rest;
    const size_t gap = rest.find_first_of(" \t");
    if (gap != std::string_view::npos) {
      name = rest.substr(0, gap);
      const std::string_view count = trim(rest.substr(gap));
      // In "a x3" the name is "a" and the count "x3", which gives a repeat of 3. A lone "x", "x0"
      // and "3" are all refused.
      if (count.size() < 2 || count[0] != 'x' || !parse_whole(count.substr(1), c.repeat) ||
          c.repeat < 1 || c.repeat > kMostPresses) {
        why = "expected a count such as x3 after the key, at most x" + std::to_string(kMostPresses);
        return std::nullopt;
      }
    }
    if (auto it = named_keys().find(name); it != named_keys().end()) {
      c.key = it->second;
    } else {
      c.key = platform::utf8_to_cp437(name);
      // The length is tested after the conversion: "ä" is two bytes in UTF-8 but one in CP437, and
      // so counts as a single key.
      if (c.key.size() != 1 || name.empty()) {
        why = "unknown key '" + keeping::cut_for_message(name) + "'";
        return std::nullopt;
      }
    }
    return c;
  }
  if (word == "wait") {
    c.kind = Command::Kind::Wait;
    // Checked before any arithmetic: the deadline is reckoned in nanoseconds.
    if (!parse_whole(rest, c.waitMs) || c.waitMs < 0 || c.waitMs > kLongestWaitMs) {
      why = "wait takes a whole number of milliseconds, at most " + std::to_string(kLongestWaitMs);
      return std::nullopt;
    }
    return c;
  }
  if (word == "set") {
    c.kind = Command::Kind::Set;
    const size_t gap = rest.find_first_of(" \t");
    // With no blank in `rest` the gap is npos: the whole of it is the field name and the value is
    // empty, which a text field accepts and a number field refuses.
    c.field = std::string(rest.substr(0, gap));
    // A text field takes the rest of the line as it stands, blanks included.
    c.value = gap == std::string_view::npos ? "" : std::string(rest.substr(gap + 1));
    const career::StateField* f = career::find_state_field(c.field);
    if (!f) {
      why = "no field named '" + keeping::cut_for_message(c.field) + "'";
      return std::nullopt;
    }
    if (!std::holds_alternative<platform::Text career::GameState::*>(f->member)) {
      c.value = std::string(trim(c.value));
    }
    // No record is passed, so the value is only checked here; write_output converts the same text
    // again when the command runs.
    if (!set_field(*f, c.value, nullptr)) {
      why = "bad value '" + keeping::cut_for_message(c.value) + "' for " + c.field;
      return std::nullopt;
    }
    return c;
  }
  if (word == "shot" || word == "state" || word == "tones" || word == "save" ||
      word == "continue") {
    c.kind = word == "shot"    ? Command::Kind::Shot
             : word == "state" ? Command::Kind::State
             : word == "save"  ? Command::Kind::Save
             : word == "tones" ? Command::Kind::Tones
                               : Command::Kind::Continue;
    c.path = std::string(rest);
    if (c.path.empty()) {
      why = std::string(word) + " needs a file name";
      return std::nullopt;
    }
    if (c.kind != Command::Kind::Continue && !inside_output_folder(c.path)) {
      why = std::string(word) + " " + keeping::cut_for_message(c.path) +
            ": an output stays inside the output folder (no absolute path, no ..)";
      return std::nullopt;
    }
    return c;
  }
  why = "unknown command '" + keeping::cut_for_message(word) + "'";
  return std::nullopt;
}

}  // namespace

// Stops at the first bad line and gives no script at all, so a faulty script does not run in part.
std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A newline at the very end leaves an empty view and adds no further line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank lines and comments count too, so that messages give the line number an editor shows.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A 'type' line keeps its blanks; other lines are trimmed.
    std::string_view line = raw;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("type ") || line == "type") {
      // Skips the five characters of "type "; min covers a bare "type", which has four and gives
      // no text. Without text no command is added.
      platform::Text keys = platform::utf8_to_cp437(line.substr(std::min<size_t>(5, line.size())));
      if (!keys.empty()) {
        script.commands.push_back(
            Command{Command::Kind::Type, number, std::move(keys), 1, 0, {}, {}, {}, {}});
      }
      continue;
    }
    std::string why;
    std::optional<Command> recorded;
    if (parse_recorded(trim(line), number, recorded, why)) {
      // run_script looks for a career to restore only in the first command, so one further down is
      // refused here.
      if (recorded && recorded->kind == Command::Kind::Career && !script.commands.empty()) {
        why = "the career a recording goes on with comes before its first command";
      }
      if (!why.empty()) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
      }
      if (recorded) script.commands.push_back(std::move(*recorded));
      continue;
    }
    // `why` is still empty at this point, as parse_recorded leaves it alone when it returns false.
    auto c = parse_line(trim(line), number, why);
    if (!c) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    script.commands.push_back(std::move(*c));
  }
  return script;
}

Outcome run_script(const Script& script, Observer* observer, const std::filesystem::path& base,
                   std::function<void(const career::Snapshot&)> keep,
                   const std::function<void(platform::Machine&)>& attach,
                   std::function<void(const std::string&, std::int64_t)> continued) {
  ReplayBackend backend(script, observer, base);
  backend.continued = std::move(continued);
  platform::Machine machine(backend);
  machine.keep_tone_log(true);
  career::Session session(machine);
  if (attach) attach(machine);
  if (!script.commands.empty() && script.commands.front().kind == Command::Kind::Career) {
    std::string why;
    // The result is used without a test, since parse_recorded has already read this same text with
    // success.
    career::restore(session, recording::read_career(script.commands.front().value, why)->snapshot);
  }
  session.keepCareer = [&backend, &keep](const career::Snapshot& k) {
    // Stored for `save`, which writes the latest snapshot and fails when there has been none.
    backend.lastSnapshot = k;
    if (keep) keep(k);
  };
  backend.session = &session;
  Outcome outcome;
  // Goes round again only for a continued career. The same backend serves each round, so the
  // script carries on after its `continue` command.
  for (bool again = true; again;) {
    again = false;
    try {
      flow::run_flow(session);
      // Reached when the game ended by itself; a ScriptError thrown by finish lands in the handler
      // below as well.
      backend.finish();
      backend.finished();
    } catch (const ScriptDone&) {
      backend.finished();
    } catch (const ContinueCareer& c) {
      career::restore(session, c.snapshot);
      again = true;
    } catch (const ScriptError& e) {
      outcome.exitStatus = 2;
      outcome.error = "line " + std::to_string(e.line) + ": " + e.message;
    }
  }
  // Taken on every way out of the loop, so a script that failed still reports the state it
  // reached.
  outcome.stateJson = replay::state_json(session);
  return outcome;
}

}  // namespace kiihdytys::replay

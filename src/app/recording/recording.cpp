/*
 * Writes the changes to a game's key buffer as lines of text and reads them back as events. While
 * a game runs, Recorder observes the buffer, stamps each change with the machine's current wait
 * point and appends a line from format_event. On the way back load_recording reads the file and
 * read_recording takes it line by line: version, start, then events through parse_event. A player
 * of the events uses due to find the wait point for each one and apply to repeat its change.
 * Writing and reading must stay mirror images, so a change to one side needs the same change in
 * the other.
 */
#include "app/recording/recording.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "app/careers/safe_files.h"
#include "platform/cp437.h"
#include "platform/keys.h"

#ifndef KIIHDYTYS_VERSION
#error "the build gives KIIHDYTYS_VERSION, the project's version"
#endif

namespace kiihdytys::recording {
namespace {

using platform::Nanos;
using platform::WaitKind;

// A recording of another format version is not played: a change to the game's timing that
// moves its wait points must bump it.
constexpr int kFormatVersion = 1;
// Indexed by WaitKind's numeric value when writing and cast back to it when reading, so the order
// here must follow the enum's.
constexpr std::string_view kKindNames[] = {"poll", "count", "tone"};

// Takes the next word off the front of `rest` and leaves the remainder for the next call. "poll
// key Space" gives "poll" and leaves " key Space". An empty word means the line is used up, which
// callers test for.
std::string_view next_word(std::string_view& rest) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  const std::size_t end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// A number must fill the whole word: "12x" reads 12 but stops at the x, so it is refused, as are
// an empty word and a value too big for T.
template <typename T>
bool whole(std::string_view s, T& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Seconds with exactly nine decimals: the game's clock in nanoseconds, read back exactly.
bool parse_time(std::string_view s, Nanos& out) {
  const std::size_t dot = s.find('.');
  // The nine digits are read as a plain whole number of nanoseconds, which is right only at full
  // length. "2.031250000" gives 2 and 31250000, together 2031250000; "2.5" would give 5
  // nanoseconds and is refused.
  if (dot == std::string_view::npos || s.size() - dot - 1 != 9) return false;
  Nanos seconds = 0;
  Nanos nanos = 0;
  if (!whole(s.substr(0, dot), seconds) || !whole(s.substr(dot + 1), nanos)) return false;
  // The cap keeps the product below near 10^18, within a signed 64-bit number. The sign check on
  // `nanos` catches a fraction such as "-12345678", which is nine characters long too.
  if (seconds < 0 || nanos < 0 || seconds > 1'000'000'000) return false;
  out = seconds * platform::kNanosPerSecond + nanos;
  return true;
}

// Splits "poll+1" into the kind and the number of earlier points. A bare "poll" means 0, and "+0"
// is refused, as format_event leaves the suffix out for zero.
bool parse_mark(std::string_view s, platform::WaitPointMark& at) {
  const std::size_t plus = s.find('+');
  const std::string_view kind = s.substr(0, plus);
  at.earlier = 0;
  if (plus != std::string_view::npos &&
      (!whole(s.substr(plus + 1), at.earlier) || at.earlier < 1)) {
    return false;
  }
  for (std::size_t k = 0; k < std::size(kKindNames); ++k) {
    if (kind == kKindNames[k]) {
      at.kind = static_cast<WaitKind>(k);
      return true;
    }
  }
  return false;
}

// The digit's value in either case, or -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Tries three spellings in order: the name from the table, the character itself, then hex bytes.
// key_from_name accepts the same three.
std::string key_name(std::string_view key) {
  for (const platform::KeyName& k : platform::kKeyNames) {
    if (k.key == key) return std::string(k.name);
  }
  if (key.size() == 1) {
    const auto byte = static_cast<unsigned char>(key[0]);
    // A letter that reads back as itself is written as itself (in UTF-8).
    const std::string utf8 = platform::cp437_to_utf8(key);
    // A blank would split the word for next_word, and control characters cannot be read on a line,
    // so these go to hex. So does a character whose trip through UTF-8 does not end at the same
    // byte.
    if (byte > ' ' && byte != 127 && platform::utf8_to_cp437(utf8) == key) return utf8;
  }
  std::string hex = "0x";
  char buf[3];
  for (const char c : key) {
    // Without the cast a byte from 0x80 up could be a negative char and print as eight digits, of
    // which the buffer would keep the first two.
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
    hex += buf;
  }
  return hex;
}

std::optional<platform::Text> key_from_name(std::string_view name) {
  for (const platform::KeyName& k : platform::kKeyNames) {
    if (k.name == name) return platform::Text(k.key);
  }
  // Four or six characters are "0x" and one or two whole bytes. "0x1b" becomes 1 * 16 + 11 = 27.
  if (name.size() >= 4 && name.size() <= 6 && name.size() % 2 == 0 && name.starts_with("0x")) {
    platform::Text key;
    for (std::size_t i = 2; i < name.size(); i += 2) {
      const int high = hex_digit(name[i]);
      const int low = hex_digit(name[i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      key += static_cast<char>(high * 16 + low);
    }
    return key;
  }
  // What is left must be a single character that makes exactly one CP437 byte.
  const platform::Text key = platform::utf8_to_cp437(name);
  if (key.size() != 1 || name.empty()) return std::nullopt;
  return key;
}

std::string format_event(const Event& e) {
  char time[48];
  // Whole-number division and remainder keep the time exact where a floating value could round.
  // The zero padding gives the nine decimals parse_time insists on: 31250000 ns after second 2 is
  // "2.031250000".
  std::snprintf(time, sizeof time, "%lld.%09lld",
                static_cast<long long>(e.at.time / platform::kNanosPerSecond),
                static_cast<long long>(e.at.time % platform::kNanosPerSecond));
  std::string line = "at ";
  line += time;
  line += ' ';
  line += kKindNames[static_cast<std::size_t>(e.at.kind)];
  if (e.at.earlier > 0) {
    line += '+';
    line += std::to_string(e.at.earlier);
  }
  // Each kind writes just the fields parse_event reads for it, in the same order. A press has no
  // held key on its line.
  switch (e.kind) {
    case Event::Kind::Press:
      line += " key ";
      line += key_name(e.key);
      break;
    case Event::Kind::Repeat:
      line += " repeat ";
      line += key_name(e.key);
      line += ' ';
      line += std::to_string(e.held);
      break;
    case Event::Kind::Release:
      line += " release ";
      line += std::to_string(e.held);
      line += ' ';
      line += std::to_string(e.count);
      break;
    case Event::Kind::End:
      line += " end";
      break;
  }
  return line;
}

// Takes the line word by word, so the order of the next_word calls is the line's grammar. At the
// first fault it sets `why` and returns nothing.
std::optional<Event> parse_event(std::string_view rest, std::string& why) {
  Event e;
  const std::string_view time = next_word(rest);
  if (!parse_time(time, e.at.time)) {
    why = "expected the game time in seconds with nine decimals, e.g. 2.031250000";
    return std::nullopt;
  }
  if (!parse_mark(next_word(rest), e.at)) {
    why = "expected the wait point: poll, count or tone, perhaps with +N";
    return std::nullopt;
  }
  const std::string_view what = next_word(rest);
  if (what == "key" || what == "repeat") {
    e.kind = what == "key" ? Event::Kind::Press : Event::Kind::Repeat;
    const std::string_view name = next_word(rest);
    const auto key = key_from_name(name);
    if (!key) {
      // Cut to 16 bytes so that a damaged line cannot make a huge message.
      why = "unknown key '" + std::string(name.substr(0, 16)) + "'";
      return std::nullopt;
    }
    e.key = *key;
    // A press stops at the first test, so no further word is taken and `held` keeps its default of
    // -1.
    if (e.kind == Event::Kind::Repeat && (!whole(next_word(rest), e.held) || e.held < 0)) {
      why = "a repeat names the key held, a whole number";
      return std::nullopt;
    }
  } else if (what == "release") {
    e.kind = Event::Kind::Release;
    // The || runs left to right, which makes the first word the key held and the second the count:
    // "release 81 1" is key 81, one repeat. The count is at least 1 and no more than the buffer
    // can hold.
    if (!whole(next_word(rest), e.held) || e.held < 0 || !whole(next_word(rest), e.count) ||
        e.count < 1 || e.count > static_cast<int>(platform::KeyBuffer::kCapacity)) {
      why = "a release names the key held and how many repeats it took";
      return std::nullopt;
    }
  } else if (what == "end") {
    e.kind = Event::Kind::End;
  } else {
    why = "expected key, repeat, release or end after the wait point";
    return std::nullopt;
  }
  if (!next_word(rest).empty()) {
    why = "more on the line than an event";
    return std::nullopt;
  }
  return e;
}

std::string header(const std::optional<keeping::KeptCareer>& from) {
  std::string text =
      "# kiihdytys: a recording of play; kiihdytys --play or kiihdytys-replay plays it\n"
      "recording " +
      std::to_string(kFormatVersion) + " " KIIHDYTYS_VERSION "\n";
  if (!from) return text + "new\n";
  // The kept career on one line: its JSON has no line breaks inside its strings.
  std::string json;
  bool lineStart = true;
  // Joins the JSON by dropping each line break and the spaces that indent the next line. Spaces
  // further along a line are kept, so those inside strings survive. A first line `{` and a second
  // `  "a": 1` become `{"a": 1`.
  for (const char c : keeping::kept_career_json(*from)) {
    if (c == '\n') {
      lineStart = true;
      continue;
    }
    if (lineStart && c == ' ') continue;
    lineStart = false;
    json += c;
  }
  return text + "career " + json + "\n";
}

// Just the format number decides. The game's version after it, as in "1 1.0", is not compared.
bool check_version(std::string_view rest, std::string& why) {
  const std::string_view format = next_word(rest);
  int version = 0;
  if (!whole(format, version)) {
    why = "expected the recording's format version";
    return false;
  }
  if (version != kFormatVersion) {
    why = "a recording of format " + std::string(format.substr(0, 12)) +
          "; this game plays format " + std::to_string(kFormatVersion);
    return false;
  }
  return true;
}

// Takes the rest of the line whole and not by words, as the JSON has spaces of its own.
std::optional<keeping::KeptCareer> read_career(std::string_view rest, std::string& why) {
  auto kept = keeping::read_kept_career(rest, why);
  if (!kept) why = "the career it goes on with: " + why;
  return kept;
}

// Two flags carry the order of the lines: first "recording", then "new" or "career", then events.
// A line out of turn is a fault, and the first fault ends the reading with no partial recording.
std::optional<Recording> read_recording(std::string_view text, std::string& why) {
  Recording r;
  int number = 0;
  bool versioned = false;
  bool started = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank lines and # comments are skipped, so the number in a fault matches the
    // one an editor shows.
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view word = next_word(rest);
    if (word.empty() || word.front() == '#') continue;
    std::string fault;
    if (!versioned) {
      if (word != "recording") {
        fault = "not a recording (it begins with no 'recording' line)";
      } else {
        versioned = check_version(rest, fault);
      }
    } else if (!started) {
      if (word == "new") {
        started = true;
      } else if (word == "career") {
        r.from = read_career(rest, fault);
        // A career that cannot be read leaves `started` false, but its fault already ends the
        // reading below.
        started = r.from.has_value();
      } else {
        fault = "expected 'new' or 'career' after the 'recording' line";
      }
    } else if (word == "at") {
      if (auto e = parse_event(rest, fault)) r.events.push_back(std::move(*e));
    } else {
      fault = "the window plays only what a recording holds, not '" +
              std::string(word.substr(0, 16)) + "'";
    }
    if (!fault.empty()) {
      why = "line " + std::to_string(number) + ": " + fault;
      return std::nullopt;
    }
  }
  // Reached without a fault when the text is empty, holds only comments, or ends after the
  // "recording" line.
  if (!started) {
    why = "not a recording (no 'recording' line and start)";
    return std::nullopt;
  }
  return r;
}

std::optional<Recording> load_recording(const std::string& path, std::string& why) {
  std::string text;
  std::string fault;
  // A result other than 0 is an error code, turned into words here; the fault text then keeps
  // read_recording from running on what was read.
  if (const int e = keeping::read_bounded(AT_FDCWD, path, kLargestRecording, false, text); e != 0) {
    fault = keeping::read_fault_text(e, kLargestRecording);
  }
  std::optional<Recording> r;
  if (fault.empty()) r = read_recording(text, fault);
  if (!r) why = path + ": " + fault;
  return r;
}

// Time decides first. At the same time another kind counts as Before, since the event's own kind
// may still come. With an event at poll+1, a poll with `earlier` 0 is Before, 1 is Here and 2 is
// Past, which means the event's point was missed.
Due due(const platform::WaitPointMark& now, const platform::WaitPointMark& at) {
  if (now.time < at.time) return Due::Before;
  if (now.time > at.time) return Due::Past;
  if (now.kind != at.kind) return Due::Before;
  if (now.earlier < at.earlier) return Due::Before;
  return now.earlier == at.earlier ? Due::Here : Due::Past;
}

// False means that the play no longer matches the recording, so the caller should not go on as if
// the event had happened.
bool apply(platform::KeyBuffer& keys, const Event& e, std::string& why) {
  switch (e.kind) {
    case Event::Kind::Press:
    case Event::Kind::Repeat: {
      const bool in =
          e.kind == Event::Kind::Press ? keys.push(e.key) : keys.push_repeat(e.key, e.held);
      if (!in) why = "the key buffer is full here";
      return in;
    }
    case Event::Kind::Release: {
      const std::size_t before = keys.size();
      keys.drop_repeats(e.held);
      // The number taken out is the difference in size, known only after the drop. On a mismatch
      // the buffer has therefore already changed.
      const std::size_t taken = before - keys.size();
      if (taken != static_cast<std::size_t>(e.count)) {
        why = "the release takes " + std::to_string(taken) + " repeats here, not " +
              std::to_string(e.count);
        return false;
      }
      return true;
    }
    case Event::Kind::End:
      return true;
  }
  return true;
}

// The stamp is the machine's mark at this moment, so an event has to be added while the game still
// stands at the wait point where the change happened.
void Recorder::add(Event e) {
  e.at = machine_.wait_point_mark();
  text_ += format_event(e);
  text_ += '\n';
}

// The value kPressed in `held` marks a fresh press; any other value is the key whose holding made
// the repeat.
void Recorder::key_entered(std::string_view key, int held) {
  Event e;
  e.kind = held == platform::KeyBuffer::kPressed ? Event::Kind::Press : Event::Kind::Repeat;
  e.key = platform::Text(key);
  e.held = held;
  add(std::move(e));
}

void Recorder::repeats_dropped(int held, std::size_t count) {
  Event e;
  e.kind = Event::Kind::Release;
  e.held = held;
  e.count = static_cast<int>(count);
  add(std::move(e));
}

// Adds its line to the text like any event, so a caller that collects with take_new needs one more
// call after this.
void Recorder::end() {
  Event e;
  e.kind = Event::Kind::End;
  add(std::move(e));
}

// `taken_` is an offset into the text, which itself stays whole for text(). The first call also
// returns the header. If 100 characters were taken and the text has grown to 160, this returns the
// last 60; with nothing new it returns an empty string.
std::string Recorder::take_new() {
  std::string out = text_.substr(taken_);
  taken_ = text_.size();
  return out;
}

}  // namespace kiihdytys::recording

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/careers/kept_career.h"
#include "platform/machine.h"

namespace kiihdytys::recording {

// A recording of play is a replay script a person can read: a header naming the format's and
// the game's versions, how the session began (a new career, or the kept one it went on with,
// embedded whole), then every change the keyboard made to the game's key buffer, one a line,
// each at the wait point where it happened:
//
//   recording 1 1.0
//   new
//   at 2.031250000 poll key Space
//   at 5.500000000 count repeat Down 81
//   at 5.600000000 tone release 81 1
//   at 9.000000000 poll+1 end
//
// Keys enter the buffer only at wait points, and the game is the same at the same wait point,
// so these lines are all it takes to play a session again exactly. The port's own keys and its
// pauses never reach the buffer and are not in it.

struct Event {
  enum class Kind { Press, Repeat, Release, End };
  platform::WaitPointMark at;
  Kind kind = Kind::Press;
  platform::Text key;  // Press, Repeat: the key as the keyboard hands it out
  int held = -1;       // Repeat, Release: the key held down, as the keyboard names it
  int count = 0;       // Release: how many unread repeats it took out
};

// One line, without its end.
std::string format_event(const Event& e);
// The rest of an "at" line after the word; on a fault nothing, and why.
std::optional<Event> parse_event(std::string_view rest, std::string& why);

// A key by the name the scripts give it, and back.
std::string key_name(std::string_view key);
std::optional<platform::Text> key_from_name(std::string_view name);

// The lines before the first event: "recording", then "new" or "career" and the career.
std::string header(const std::optional<keeping::KeptCareer>& from);
// The "recording" line's rest: fault unless the format is this game's.
bool check_version(std::string_view rest, std::string& why);
// The "career" line's rest.
std::optional<keeping::KeptCareer> read_career(std::string_view rest, std::string& why);

// A whole recording, as the window and the page play it.
struct Recording {
  std::optional<keeping::KeptCareer> from;
  std::vector<Event> events;
};
// On a fault nothing, and one line saying where and what ("line 7: ...").
std::optional<Recording> read_recording(std::string_view text, std::string& why);

// The recordings the port reads are at most this big (some hundred hours of play).
inline constexpr std::size_t kLargestRecording = std::size_t{64} << 20;
// Reads a recording from a regular file; on a fault nothing, and one line naming the file and
// what is wrong with it.
std::optional<Recording> load_recording(const std::string& path, std::string& why);

// Where a wait point stands to an event's.
enum class Due { Before, Here, Past };
Due due(const platform::WaitPointMark& now, const platform::WaitPointMark& at);
// Makes the event's change to the buffer. False, and why, when the buffer is not as the
// recording had it (the key does not fit, the release takes another number of repeats).
bool apply(platform::KeyBuffer& keys, const Event& e, std::string& why);

// Writes down the buffer's changes as they happen on a machine: the key buffer's observer.
class Recorder : public platform::KeyBufferObserver {
 public:
  Recorder(const platform::Machine& machine, const std::optional<keeping::KeptCareer>& from)
      : machine_(machine), text_(header(from)) {}

  void key_entered(std::string_view key, int held) override;
  void repeats_dropped(int held, std::size_t count) override;
  // The port stopped the game here (the window closed): a playback stops here too.
  void end();

  const std::string& text() const { return text_; }
  // What was written since the last call.
  std::string take_new();

 private:
  void add(Event e);

  const platform::Machine& machine_;
  std::string text_;
  std::size_t taken_ = 0;
};

}  // namespace kiihdytys::recording

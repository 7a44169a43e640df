#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/types.h"

namespace kiihdytys::platform {

class Machine;

// The places where the game waits: a keyboard poll, a counted empty loop, or a tone that
// waits for the one before it. Only there may a backend let real time pass, take keys in and
// show a frame, so the player never sees a picture half drawn.
enum class WaitKind { Poll, Count, Tone };

// A wait point as a recording names it: its game time, its kind, and how many wait points of the
// same time and kind came before it (a counted loop of no passes takes no time). Polls the
// backend was told are quiet make none.
struct WaitPointMark {
  Nanos time = -1;
  WaitKind kind = WaitKind::Poll;
  int earlier = 0;
  friend bool operator==(const WaitPointMark&, const WaitPointMark&) = default;
};

struct Tone {
  Nanos start;
  double freqHz;
  Nanos length;
};

// How many of each costed operation the machine has charged for, and how long it waited for
// tones: the pacing benchmark's account of where game time goes.
struct CostTally {
  std::int64_t counts = 0;  // passes of counted empty loops
  std::int64_t polls = 0;
  std::int64_t characters = 0;
  std::int64_t scrolls = 0;
  std::int64_t clears = 0;
  std::int64_t points = 0;
  std::int64_t lines = 0;
  std::int64_t circles = 0;
  std::int64_t fills = 0;
  std::int64_t linePixels = 0;  // set by points, lines and circles
  std::int64_t fillPixels = 0;
  Nanos toneWait = 0;
};

// Thrown by end_program and caught where the game was started: the orderly stop of a run,
// also when the player closes the window in the middle of a race.
struct ProgramEnded {};

// Where read_line echoes the next typed letter, in the colour it would have: a backend shows a
// cursor there (the game's own screen never holds one).
struct LineInput {
  int row, column, color;
  friend bool operator==(const LineInput&, const LineInput&) = default;
};

// What differs between the real-time desktop and the headless machine of tests and replays.
class Backend {
 public:
  virtual ~Backend() = default;
  // Called at every wait point after the virtual clock has moved on.
  virtual void wait_point(Machine& machine, WaitKind kind) = 0;
  // Game time has passed the mark the backend set with Machine::look_at, somewhere in the middle
  // of the game's work (a long stretch of drawing has no wait point). Only a backend that sets a
  // mark is called.
  virtual void time_passed(Machine&) {}
  // A tone starts sounding now.
  virtual void tone_started(const Tone&) {}
  // The program has ended; the last picture is on the screen.
  virtual void program_ended(Machine&) {}
};

// The machine the game is written against: screen and text, drawing, tones, keyboard, random
// numbers and the clock. Every operation charges its cost to the virtual clock (see costs.h);
// the backend decides what real time and real devices do at the wait points.
class Machine {
 public:
  explicit Machine(Backend& backend) : backend_(&backend) {}

  // Screen and text.
  void set_screen();
  void clear_screen();
  void set_color(int foreground, int background = 0);
  void set_color(Color foreground) { set_color(index(foreground)); }
  void locate(int row);
  void locate(int row, int column);
  void print_text(std::string_view text, bool endLine);
  void print_number(int value, bool endLine);
  void print_number(float value, bool endLine);
  void print_number(double, bool) = delete;  // the game's reals are single precision
  // The prompt, "? ", then a typed line with echo and Backspace up to Enter, held to what fits
  // on the prompt's row; ends the line.
  Text read_line(std::string_view prompt);

  // Keyboard: never waits; empty when no key is buffered.
  Text poll_key();
  // Looks at the keyboard until a key is there and returns it, drawing `draws` random numbers
  // after every look that finds none: the same as
  //   for (;;) { key = poll_key(); if (!key.empty()) return key; draw `draws` times }
  // but the looks a backend has declared quiet (quiet_polls_until) go by in one step.
  Text poll_until_key(int draws = 0);

  // Drawing in the current colour; real coordinates round to the nearest pixel, ties to even.
  void plot_point(double x, double y);
  void draw_line(double x1, double y1, double x2, double y2);
  void draw_circle(double x, double y, double radius);
  void flood_fill(double x, double y);

  // Tones: waits for a sounding tone to end, starts this one and returns while it sounds.
  void play_tone(double freqHz, double ticks);
  void beep();

  float random_unit() { return random_.next(); }
  // A whole number 0 <= k < n drawn as floor(random_unit() * n), in single precision.
  float random_whole(float n) { return std::floor(random_unit() * n); }

  // A counted empty loop from 1 to count; a wait point even when it counts nothing.
  void busy_wait(long count);

  [[noreturn]] void end_program();

  // For backends, tests and replays.
  Nanos now() const { return now_; }
  // Declared by a backend from a wait point: until game time `until`, a look at the keyboard
  // that finds it empty would find the backend with nothing to do. Such looks are charged as
  // ever but make no wait point, and poll_until_key charges a run of them at once.
  void quiet_polls_until(Nanos until) { quietUntil_ = until; }
  const Screen& screen() const { return screen_; }
  Screen& screen() { return screen_; }
  KeyBuffer& keys() { return keys_; }
  const Random& random() const { return random_; }
  Random& random() { return random_; }
  bool ended() const { return ended_; }
  // The end of the tone sounding now (or of the last one).
  Nanos tone_end() const { return toneEnd_; }
  // Keep a log of every tone played (replays write it out).
  void keep_tone_log(bool keep) { keepToneLog_ = keep; }
  const std::vector<Tone>& tone_log() const { return toneLog_; }
  // Backend::time_passed is called once game time reaches `when` (in any operation that charges
  // time); a later call moves the mark. Without a mark it is never called. With one, a fill that
  // passes the mark is painted in row by row, each row charged as it goes, so that the backend
  // sees it build up; the game's clock, screen and tallies come out the same.
  void look_at(Nanos when) { nextLook_ = when; }
  // Changes with every change of the picture, also in the middle of a fill being painted in.
  std::uint64_t picture_version() const { return screen_.version() + paintedRows_; }
  // The wait point the game is at now, or was at last.
  const WaitPointMark& wait_point_mark() const { return mark_; }
  // While read_line waits for the next key: where it goes.
  const std::optional<LineInput>& line_input() const { return lineInput_; }
  // Counts of wait points, for tests that look for hangs.
  std::uint64_t polls() const { return static_cast<std::uint64_t>(tally_.polls); }
  const CostTally& tally() const { return tally_; }

 private:
  void charge(Nanos cost) {
    now_ += cost;
    if (now_ >= nextLook_) backend_->time_passed(*this);
  }
  // One look at the keyboard, a wait point unless quiet; whether a key is buffered.
  bool poll_once();
  // Every wait point goes through here.
  void wait_point(WaitKind kind);
  void charge_outline(Nanos setUp, int pixels);
  void charge_scrolls(int scrolls);
  void print_raw(std::string_view text);
  void paint_in(const Framebuffer& before, Nanos setUp);
  void end_line();

  Backend* backend_;
  Screen screen_;
  KeyBuffer keys_;
  Random random_;
  Nanos now_ = 0;
  Nanos toneEnd_ = 0;
  Nanos nextLook_ = std::numeric_limits<Nanos>::max();
  std::optional<LineInput> lineInput_;
  // The picture before a fill, and after it, while it is painted in.
  std::unique_ptr<Framebuffer> fillBefore_, fillAfter_;
  std::uint64_t paintedRows_ = 0;
  Nanos quietUntil_ = 0;
  WaitPointMark mark_;
  std::array<int, 3> marksAtTime_{};  // wait points at mark_.time so far, by kind
  bool keepToneLog_ = false;
  std::vector<Tone> toneLog_;
  bool ended_ = false;
  CostTally tally_;
};

}  // namespace kiihdytys::platform

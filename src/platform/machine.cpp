#include "platform/machine.h"

#include <algorithm>
#include <cmath>

#include "platform/convert.h"
#include "platform/costs.h"
#include "platform/number_format.h"

namespace kiihdytys::platform {
namespace {

constexpr double kBeepHz = 800.0;
constexpr double kBeepSeconds = 0.25;

}  // namespace

void Machine::set_screen() {
  clear_screen();
}

void Machine::clear_screen() {
  screen_.clear();
  charge(costs::kClear);
  ++tally_.clears;
}

void Machine::set_color(int foreground, int /*background*/) {
  // The only background the game asks for is 0, the black of the screen.
  screen_.set_color(foreground);
}

void Machine::locate(int row) {
  screen_.locate(row, screen_.column());
}

void Machine::locate(int row, int column) {
  screen_.locate(row, column);
}

void Machine::print_raw(std::string_view text) {
  const int before = screen_.scrolls();
  const int characters = screen_.print(text);
  charge(characters * costs::kCharacter);
  tally_.characters += characters;
  charge_scrolls(screen_.scrolls() - before);
}

void Machine::end_line() {
  const int before = screen_.scrolls();
  screen_.new_line();
  charge_scrolls(screen_.scrolls() - before);
}

void Machine::charge_scrolls(int scrolls) {
  charge(scrolls * costs::kScroll);
  tally_.scrolls += scrolls;
}

void Machine::print_text(std::string_view text, bool endLine) {
  print_raw(text);
  if (endLine) end_line();
}

void Machine::print_number(int value, bool endLine) {
  const std::string s = format_integer(value);
  // A number that does not fit in the rest of the row starts on the next one.
  if (screen_.column() + static_cast<int>(s.size()) - 1 > kTextColumns) end_line();
  print_text(s, endLine);
}

void Machine::print_number(float value, bool endLine) {
  const std::string s = format_real(value);
  if (screen_.column() + static_cast<int>(s.size()) - 1 > kTextColumns) end_line();
  print_text(s, endLine);
}

Text Machine::read_line(std::string_view prompt) {
  print_text(prompt, false);
  print_text("? ", false);
  const int room = kTextColumns - screen_.column() + 1;
  Text line;
  // The cursor goes when the line ends, also when the program ends in the middle of it.
  struct Reading {
    std::optional<LineInput>& input;
    ~Reading() { input.reset(); }
  } reading{lineInput_};
  for (;;) {
    lineInput_ = LineInput{screen_.row(), screen_.column(), screen_.color()};
    const Text key = poll_key();
    if (key.empty()) continue;
    if (key == kKeyEnter) break;
    if (key == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        screen_.cursor_back();
        print_raw(" ");
        screen_.cursor_back();
      }
      continue;
    }
    const auto ch = static_cast<unsigned char>(key[0]);
    if (key.size() != 1 || ch < 32 || ch == 127) continue;  // control and cursor keys
    if (static_cast<int>(line.size()) >= room) continue;
    line += key;
    print_raw(key);
  }
  end_line();
  return line;
}

void Machine::wait_point(WaitKind kind) {
  if (now_ != mark_.time) {
    mark_.time = now_;
    marksAtTime_ = {};
  }
  mark_.kind = kind;
  mark_.earlier = marksAtTime_[static_cast<std::size_t>(kind)]++;
  backend_->wait_point(*this, kind);
}

bool Machine::poll_once() {
  charge(costs::kPoll);
  ++tally_.polls;
  if (keys_.empty() && now_ < quietUntil_) return false;
  wait_point(WaitKind::Poll);
  return !keys_.empty();
}

Text Machine::poll_key() {
  return poll_once() ? keys_.pop() : Text{};
}

Text Machine::poll_until_key(int draws) {
  for (;;) {
    // A backend's mark (look_at) is met look by look, as ever.
    const Nanos quietEnd = std::min(quietUntil_, nextLook_);
    if (keys_.empty() && now_ + costs::kPoll < quietEnd) {
      // The looks that find nothing before the quiet ends: the k-th of them lands at
      // now + k polls, and each is followed by its draws.
      const Nanos looks = (quietEnd - now_ - 1) / costs::kPoll;
      charge(looks * costs::kPoll);
      tally_.polls += looks;
      random_.skip(static_cast<std::uint64_t>(looks) * static_cast<std::uint64_t>(draws));
    }
    if (poll_once()) return keys_.pop();
    for (int i = 0; i < draws; ++i) random_.next();
  }
}

void Machine::charge_outline(Nanos setUp, int pixels) {
  charge(setUp + pixels * costs::kLinePixel);
  tally_.linePixels += pixels;
}

void Machine::plot_point(double x, double y) {
  charge_outline(costs::kPoint, screen_.plot(to_pixel(x), to_pixel(y)));
  ++tally_.points;
}

void Machine::draw_line(double x1, double y1, double x2, double y2) {
  charge_outline(costs::kLine,
                 screen_.line(to_pixel(x1), to_pixel(y1), to_pixel(x2), to_pixel(y2)));
  ++tally_.lines;
}

void Machine::draw_circle(double x, double y, double radius) {
  charge_outline(costs::kCircle, screen_.ellipse(to_pixel(x), to_pixel(y), to_pixel(radius)));
  ++tally_.circles;
}

void Machine::flood_fill(double x, double y) {
  constexpr Nanos kLongestFill = costs::kFill + kScreenWidth * kScreenHeight * costs::kFillPixel;
  // Where a backend looks, a fill that runs past its mark is painted in; it needs the picture
  // from before the fill for that.
  const bool watched = nextLook_ - now_ <= kLongestFill;
  if (watched) {
    if (!fillBefore_) fillBefore_ = std::make_unique<Framebuffer>();
    *fillBefore_ = screen_.pixels();
  }
  const int pixels = screen_.fill(to_pixel(x), to_pixel(y));
  ++tally_.fills;
  tally_.fillPixels += pixels;
  const Nanos cost = costs::kFill + pixels * costs::kFillPixel;
  if (watched && now_ + cost >= nextLook_) {
    paint_in(*fillBefore_, costs::kFill);
  } else {
    charge(cost);
  }
}

// The fill's rows appear from the top down, each when its pixels have been paid for; the sum of
// the charges is the fill's cost.
void Machine::paint_in(const Framebuffer& before, Nanos setUp) {
  if (!fillAfter_) fillAfter_ = std::make_unique<Framebuffer>();
  Framebuffer& shown = screen_.pixels();
  *fillAfter_ = shown;
  shown = before;
  ++paintedRows_;
  charge(setUp);
  for (int y = 0; y < kScreenHeight; ++y) {
    const auto from = static_cast<std::size_t>(y * kScreenWidth);
    int changed = 0;
    for (std::size_t i = from; i < from + kScreenWidth; ++i) {
      changed += shown[i] != (*fillAfter_)[i];
    }
    if (changed == 0) continue;
    std::copy_n(fillAfter_->begin() + static_cast<std::ptrdiff_t>(from), kScreenWidth,
                shown.begin() + static_cast<std::ptrdiff_t>(from));
    ++paintedRows_;
    charge(changed * costs::kFillPixel);
  }
}

void Machine::play_tone(double freqHz, double ticks) {
  if (now_ < toneEnd_) {
    tally_.toneWait += toneEnd_ - now_;
    now_ = toneEnd_;
    wait_point(WaitKind::Tone);
  }
  double seconds = ticks / kTicksPerSecond;
  if (!(seconds > 0.0)) seconds = 0.0;     // also NaN
  if (seconds > 3600.0) seconds = 3600.0;  // no tone the game plays comes near an hour
  const Tone tone{now_, freqHz, static_cast<Nanos>(std::llround(seconds * kNanosPerSecond))};
  toneEnd_ = now_ + tone.length;
  if (keepToneLog_) toneLog_.push_back(tone);
  backend_->tone_started(tone);
}

void Machine::beep() {
  play_tone(kBeepHz, kBeepSeconds * kTicksPerSecond);
}

void Machine::busy_wait(long count) {
  if (count > 0) {
    charge(count * costs::kCount);
    tally_.counts += count;
  }
  wait_point(WaitKind::Count);
}

void Machine::end_program() {
  if (!ended_) {
    ended_ = true;
    backend_->program_ended(*this);
  }
  throw ProgramEnded{};
}

}  // namespace kiihdytys::platform

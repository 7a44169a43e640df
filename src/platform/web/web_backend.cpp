#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/caret.h"
#include "platform/cp437.h"
#include "platform/dom_keys.h"
#include "platform/pad_stick.h"
#include "platform/web/web_imports.h"

namespace kiihdytys::platform {
namespace {

// Red, green, blue, alpha in memory order: the canvas's ImageData.
constexpr PixelLayout kRgbaBytes{0, 8, 16, 24};

Nanos wall_now() {
  return std::llround(emscripten_get_now() * static_cast<double>(kNanosPerMs));
}

double to_ms(Nanos t) {
  return static_cast<double>(t) / static_cast<double>(kNanosPerMs);
}

// The page's notices over the picture, in the page's words.
Notices page_notices() {
  char text[256];
  Notices n;
  Text* parts[] = {&n.line, &n.pauseMark, &n.pauseHint};
  for (int which = 0; which < 3; ++which) {
    web_notice(which, text, sizeof text);
    *parts[which] = utf8_to_cp437(text);
  }
  return n;
}

}  // namespace

WebBackend::WebBackend()
    : lut_(make_pixel_lut(kRgbaBytes)),
      rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

void WebBackend::open() {
  web_open(dom_key_names().c_str());
  web_pad_dead_zone(static_cast<double>(kPadStickPress) / kPadStickTravel,
                    static_cast<double>(kPadStickRelease) / kPadStickTravel);
  pacer_.start(0, wall_now());
}

void WebBackend::take_keys(KeyBuffer& keys, Nanos now) {
  web_look_at_pads();
  char key[64];
  for (;;) {
    const int event = web_take_key(key, sizeof key);
    if (event < 0) return;
    const int id = event >> 8;
    switch ((event >> 4) & 3) {
      case kKeyPressed:
        // A full buffer drops what comes, as on the PC.
        typematic_.press(keys, id, dom_key(key, static_cast<unsigned>(event & 15)), now);
        break;
      case kKeyReleased:
        typematic_.release(keys, id);
        break;
      default:
        typematic_.release_all(keys);
        break;
    }
  }
}

bool WebBackend::drop_keys() {
  web_look_at_pads();
  char key[64];
  bool any = false;
  for (int event; (event = web_take_key(key, sizeof key)) >= 0;) {
    if (((event >> 4) & 3) == kKeyPressed) any = true;
  }
  return any;
}

void WebBackend::hand_frame(const Machine& machine) {
  const std::optional<LineInput> caret = caret_at(machine.line_input(), wall_now());
  Notices notices = page_notices();
  const bool marksSame = caret == handedCaret_ && notices == handedNotices_;
  if (handed_ && machine.picture_version() == handedVersion_ && marksSame) return;
  // Only a picture whose pixels changed goes to the page, and only the rows that did; the marks
  // over it changing, the whole of it.
  const Framebuffer& screen = machine.screen().pixels();
  const RowSpan rows = handed_ && marksSame ? changed_rows(handedFrame_, screen) : kAllRows;
  handedVersion_ = machine.picture_version();
  if (rows.empty()) return;
  std::copy(screen.begin(), screen.end(), handedFrame_.begin());
  convert_rows(screen, rows, lut_, rgba_.data(), kScreenWidth * 4);
  if (caret) draw_caret(*caret, lut_, rgba_.data(), kScreenWidth * 4);
  if (notices.shown()) draw_notices(notices, lut_, rgba_.data(), kScreenWidth * 4);
  handed_ = true;
  handedCaret_ = caret;
  handedNotices_ = std::move(notices);
  web_frame(rgba_.data(), rows.first, rows.end);
}

void WebBackend::stand(Machine& machine) {
  hand_frame(machine);
  // The pause mark and the notices come and go while the game stands.
  while (web_hidden()) {
    emscripten_sleep(100);
    hand_frame(machine);
    // A pad's button ends a pause as a key does.
    web_look_at_pads();
  }
  // No catching up: the game goes on from where it stood.
  pacer_.start(machine.now(), wall_now());
}

void WebBackend::look(Machine& machine, bool atWaitPoint) {
  // Keys enter the buffer only at wait points: in a long stretch they wait on the page.
  const auto take = [&] {
    if (!atWaitPoint) return;
    if (gameKeys_) {
      take_keys(machine.keys(), machine.now());
    } else {
      drop_keys();
    }
  };
  if (web_hidden()) stand(machine);
  const Nanos wall = wall_now();
  switch (idle_.catch_up(pacer_.ahead(machine.now(), wall), wall)) {
    case IdlePause::CatchUp::Polling:
      return;
    case IdlePause::CatchUp::Done:
      take();
      return;
    case IdlePause::CatchUp::None:
    case IdlePause::CatchUp::Stalled:
      break;
  }
  const auto pause = pacer_.pause(machine.now(), wall);
  if (!pause) return;
  hand_frame(machine);
  // A held key's repeats come on time, not after a rest.
  if (*pause > 0 && machine.keys().empty() && idle_.idle(machine.now()) &&
      !typematic_.repeating()) {
    // An idle game need not wake the page every few milliseconds; the name line's cursor
    // still blinks on time.
    web_sleep(static_cast<int>(idle_pause(wall, machine) / kNanosPerMs), 1);
    const Nanos back = wall_now();
    pacer_.resumed(back);
    idle_.paused(back);
    // The keyboard loop's looks up to the wall clock find nothing (the keys stay with the page
    // until it is there) and need no wait point: the game runs them in one step, drawing the
    // same random numbers, instead of waking the page for each. A recording being played puts
    // its keys at wait points of its own, so then each look is one.
    const Nanos behind = -pacer_.ahead(machine.now(), back);
    if (behind > 0 && gameKeys_) {
      machine.quiet_polls_until(machine.now() + behind);
      machine.look_at(machine.now() + behind + WallPacer::kLongestUnseen);
    }
    return;
  }
  web_sleep(static_cast<int>((*pause + kNanosPerMs / 2) / kNanosPerMs), 0);
  pacer_.resumed(wall_now());
  // Key presses reach the page only while the game is paused.
  take();
}

Nanos WebBackend::idle_pause(Nanos wall, const Machine& machine) const {
  if (!machine.line_input()) return kIdlePause;
  const Nanos flip = (wall / kCaretBlink + 1) * kCaretBlink;
  return std::clamp<Nanos>(flip - wall + kNanosPerMs, kNanosPerMs, kIdlePause);
}

void WebBackend::wait_point(Machine& machine, WaitKind kind) {
  if (kind == WaitKind::Poll && !asked_) {
    asked_ = true;
    web_waiting();
  }
  const bool reading = machine.line_input().has_value();
  if (reading != reading_) {
    reading_ = reading;
    web_reading_line(reading ? 1 : 0);
  }
  idle_.wait_point(machine.now(), kind == WaitKind::Poll, machine.picture_version());
  typematic_.tick(machine.keys(), machine.now());
  machine.look_at(machine.now() + WallPacer::kLongestUnseen);
  if (!pacer_.due(machine.now())) return;
  look(machine, true);
}

void WebBackend::time_passed(Machine& machine) {
  // A long stretch of the game's work is anything but idle.
  idle_.wait_point(machine.now(), false, machine.picture_version());
  machine.look_at(machine.now() + WallPacer::kProgressStep);
  look(machine, false);
}

void WebBackend::tone_started(const Tone& tone) {
  web_tone(to_ms(pacer_.ahead(tone.start, wall_now())), to_ms(tone.start), tone.freqHz,
           to_ms(tone.length));
}

void WebBackend::program_ended(Machine& machine) {
  hand_frame(machine);
}

void WebBackend::linger() {
  // Keys pressed while the last picture was being drawn were meant for the game.
  web_drop_keys();
  while (!drop_keys()) emscripten_sleep(50);
}

void WebBackend::leave_game_keys() {
  gameKeys_ = false;
}

void WebBackend::show_ended(bool won) {
  web_ended(won ? 1 : 0);
}

}  // namespace kiihdytys::platform

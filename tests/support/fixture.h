#pragma once

#include <initializer_list>
#include <ostream>
#include <string_view>

#include "career/session.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace kiihdytys::testing {

// A headless machine with a session on it: feed keys, run a screen until the game asks for a
// key that is not there, then look at the record and the screen.
struct Rig {
  platform::HeadlessBackend backend;
  platform::Machine machine{backend};
  career::Session session{machine};
  career::GameState& g = session.state;

  void feed(std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) backend.feed(k);
  }

  // Runs the flow from `screen` until the game waits for input that was not fed, or ends.
  // Returns the screen running at that point.
  career::ScreenId run_from(career::ScreenId screen);

  // Runs one screen procedure: the screen it hands over to, or that it ran out of keys (or the
  // program ended) before handing over.
  struct StepEnd {
    career::ScreenId next;
    bool stopped = false;  // ran out of keys or ended: `next` is only where it stood
    // A step "is" a screen only when the procedure returned it, so that a screen waiting for
    // more keys never passes for one that came back to itself.
    friend bool operator==(const StepEnd& e, career::ScreenId id) {
      return !e.stopped && e.next == id;
    }
  };
  StepEnd step(career::ScreenId screen);

  std::uint8_t pixel(int x, int y) const { return machine.screen().pixel(x, y); }
  // The text of one row of the grid as the font drew it, by matching each cell's glyph.
  std::string row_text(int row) const;
};

void PrintTo(const Rig::StepEnd& e, std::ostream* os);

// The same for any screen, for tests that run a machine of their own.
std::string row_text(const platform::Screen& screen, int row);

// Every part at the top of its catalogue and every tuning service done; nothing else changed.
void fit_best_parts(career::GameState& g);

// Testi's Fiat 127, red, with the first engine, gearbox and carburettor and 20 litres; the money
// and the garage marker are the caller's.
void fit_fiat(career::GameState& g);

}  // namespace kiihdytys::testing

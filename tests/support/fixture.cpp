/*
 * Runs screens on the fed keys, turning the exceptions that stop a run into return values, and
 * reads text back from the pixels left behind. Both runners write the starting screen into the
 * shared session. The fit helpers only write record fields, so call them before a run.
 */
#include "support/fixture.h"

#include "flow/flow.h"
#include "platform/font8x8.h"

namespace kiihdytys::testing {

career::ScreenId Rig::run_from(career::ScreenId screen) {
  session.screen = screen;
  try {
    return flow::run_flow(session);
  } catch (const platform::OutOfInput&) {
    // Taken from the session, not the argument, because the flow may have moved on before the keys
    // ran out.
    return session.screen;
  }
}

Rig::StepEnd Rig::step(career::ScreenId screen) {
  session.screen = screen;
  backend.onIdle = nullptr;
  try {
    return {flow::run_screen(session, screen)};
  } catch (const platform::OutOfInput&) {
    return {session.screen, true};
  } catch (const platform::ProgramEnded&) {
    return {session.screen, true};
  }
}

void PrintTo(const Rig::StepEnd& e, std::ostream* os) {
  *os << (e.stopped ? "stopped on " : "handed over to ") << career::screen_name(e.next);
}

std::string Rig::row_text(int row) const {
  return testing::row_text(machine.screen(), row);
}

std::string row_text(const platform::Screen& screen, int row) {
  std::string text;
  const auto& font = platform::font8x8();
  for (int col = 1; col <= platform::kTextColumns; ++col) {
    const int x0 = (col - 1) * 8, y0 = (row - 1) * 8;
    char found = '?';
    // The lowest matching code wins, so an unlit cell reads as a space; a cell matching no glyph
    // stays '?'.
    for (int ch = 32; ch < 256; ++ch) {
      bool same = true;
      for (int y = 0; y < 8 && same; ++y) {
        for (int x = 0; x < 8 && same; ++x) {
          const bool lit = screen.pixel(x0 + x, y0 + y) != 0;
          // Bit 7 is the leftmost pixel: x = 2 tests 0x20.
          const bool want =
              (font[static_cast<size_t>(ch)][static_cast<size_t>(y)] & (0x80 >> x)) != 0;
          same = lit == want;
        }
      }
      if (same) {
        found = static_cast<char>(ch);
        break;
      }
    }
    // One code page byte per cell, so column n is at index n - 1.
    text += found;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void fit_best_parts(career::GameState& g) {
  g.engineLevel = 9;
  g.gearboxLevel = 8;
  g.carbLevel = 10;
  g.turboLevel = 7;
  g.exhaustLevel = 10;
  g.camLevel = g.headLevel = g.weightCuts = 5;
  g.coolerLevel = 4;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = g.tuneFlag6 = 1;
}

// Resets three levels to 1, so call it before fit_best_parts when combining them.
void fit_fiat(career::GameState& g) {
  g.playerName = "Testi";
  g.fuel = 20;
  g.carName = "Fiat 127";
  g.carColor = 4;
  g.engineLevel = g.carbLevel = g.gearboxLevel = 1;
}

}  // namespace kiihdytys::testing

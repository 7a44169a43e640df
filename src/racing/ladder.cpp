#include "racing/ladder.h"

#include <array>
#include <optional>

#include "platform/keys.h"
#include "ui/menu_cursor.h"
#include "ui/wait_key.h"

namespace kiihdytys::racing {

using platform::Color;
namespace {

using career::ScreenId;

struct Driver {
  const char* line;  // as the ladder prints it
  const char* name;  // as the race-type screen and the races print it
  std::int16_t stake;
  std::optional<std::int16_t> moneyAbove;  // none: any money will do
  std::optional<float> ratingBelow;        // none: any car will do
  float pace;
};

// The dash is the 21st character of every line. The 12th driver races for 80 mk but wants to
// see more than 100 in the player's purse; the 13th takes on anyone.
constexpr std::array<Driver, 13> kLadder = {{
    {"1.Aarni Lumikallo   - 5000 mk", "Aarni Lumikallo", 5000, 5000, std::nullopt, 2.5f},
    {"2.Eero Vilppu       - 4000 mk", "Eero Vilppu", 4000, 4000, 2.2f, 2.2f},
    {"3.Otso Harjunen     - 3000 mk", "Otso Harjunen", 3000, 3000, 2.1f, 2.0f},
    {"4.Into Raju         - 2000 mk", "Into Raju", 2000, 2000, 2.0f, 1.8f},
    {"5.Tuure Kaasala     - 1500 mk", "Tuure Kaasala", 1500, 1500, 1.8f, 1.5f},
    {"6.Ilo Verho         - 1000 mk", "Ilo Verho", 1000, 1000, 1.6f, 1.2f},
    {"7.Veini Rautakorpi  - 800 mk", "Veini Rautakorpi", 800, 800, 1.4f, 1.0f},
    {"8.Pena Vauhkola     - 600 mk", "Pena Vauhkola", 600, 600, 1.2f, 0.85f},
    {"9.K.J Sumppila      - 400 mk", "K.J Sumppila", 400, 400, 1.0f, 0.7f},
    {"10.Osmo Kiitonen    - 200 mk", "Osmo Kiitonen", 200, 200, 0.8f, 0.55f},
    {"11.Uljas Nopa       - 100 mk", "Uljas Nopa", 100, 100, 0.6f, 0.4f},
    {"12.Ronni Sutinen    - 80 mk", "Ronni Sutinen", 80, 100, 0.4f, 0.3f},
    {"13.Mutkalan veera   - 50 mk", "Mutkalan Veera", 50, std::nullopt, std::nullopt, 0.2f},
}};

constexpr int kFirstRow = 8;
constexpr int kBackRow = kFirstRow + static_cast<int>(kLadder.size());  // 21
constexpr int kShortRow = 8;
constexpr int kLongRow = 9;
constexpr int kOtherDriverRow = 10;

constexpr char kMarker[] = "\xAF";

bool accepts(const Driver& d, const career::GameState& g) {
  if (d.ratingBelow && !(g.rating < *d.ratingBelow)) return false;
  if (d.moneyAbove && !(g.money > *d.moneyAbove)) return false;
  return true;
}

void draw_ladder(career::Session& s) {
  platform::Machine& m = s.machine;
  m.clear_screen();
  m.set_color(Color::LightCyan);
  m.locate(5, 22);
  m.print_text("Kiihytyskisojen 1 sarjan kilpailijat", true);
  m.set_color(Color::LightRed);
  // Row 25 never scrolls, and without a line end nothing above it moves either.
  m.locate(25, 30);
  m.print_text("Raha:", false);
  m.print_number(s.state.money, false);
  m.print_text("mk", false);
  for (size_t i = 0; i < kLadder.size(); ++i) {
    m.locate(kFirstRow + static_cast<int>(i), 28);
    m.print_text(kLadder[i].line, true);
  }
  m.locate(kBackRow, 28);
  m.print_text("Peru Haaste, takaisin tallille", true);
  // The marker's line end leaves the cursor in column 1, where the refusal is printed.
  m.locate(s.entry.ladderRow, 25);
  m.print_text(kMarker, true);
}

void draw_race_types(career::Session& s) {
  const career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  m.clear_screen();
  m.set_color(Color::LightRed);
  m.locate(5, 10);
  m.print_text("Valitse kilpailumuoto " + g.rivalName + " vastaan.", true);
  m.set_color(Color::Yellow);
  m.locate(kShortRow, 28);
  m.print_text("Lyhyt Kiihytyskilpailu  Voitto:", false);
  m.print_number(g.stake, false);
  m.print_text("mk", true);
  m.locate(kLongRow, 28);
  m.print_text("Pitkanmatkan kilpailu Voitto:", false);
  m.print_number(static_cast<std::int16_t>(g.stake * 2), false);
  m.print_text("mk", true);
  m.locate(kOtherDriverRow, 28);
  m.print_text("Valitse toinen kuljettaja", true);
  m.locate(s.entry.typeRow, 25);
  m.print_text(kMarker, true);
}

}  // namespace

ScreenId ladder_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  std::int16_t& row = s.entry.ladderRow;
  draw_ladder(s);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (ui::move_cursor(m, key, row, kFirstRow, kBackRow)) return ScreenId::ladder_screen;
    if (key != platform::kKeySpace) continue;
    s.entry.typeRow = kShortRow;
    if (row == kBackRow) return ScreenId::garage_screen;
    if (row < kFirstRow || row > kBackRow) continue;  // a marker off the ladder names no driver
    const Driver& d = kLadder[static_cast<size_t>(row - kFirstRow)];
    if (accepts(d, g)) {
      g.stake = d.stake;
      m.play_tone(1000, 1);
      g.rivalName = d.name;
      g.rivalPace = d.pace;
      row = kFirstRow;
      return ScreenId::race_type_screen;
    }
    // The player is not told whether the driver did not dare or the purse was too thin.
    m.locate(22);
    m.set_color(Color::Green);
    m.print_text("  Kilpailija ei uskalla lahtea kilpaileen,Tai sinulla ei ole tarpeeksi rahaa",
                 true);
    ui::wait_key(m);
    return ScreenId::ladder_screen;
  }
}

ScreenId race_type_screen(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  std::int16_t& row = s.entry.typeRow;
  draw_race_types(s);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (ui::move_cursor(m, key, row, kShortRow, kOtherDriverRow)) {
      return ScreenId::race_type_screen;
    }
    if (key != platform::kKeySpace) continue;
    if (row == kShortRow) return ScreenId::short_race;
    if (row == kLongRow) {
      g.stake = static_cast<std::int16_t>(g.stake * 2);
      return ScreenId::long_race;
    }
    return ScreenId::ladder_screen;  // the marker is on the first driver again
  }
}

}  // namespace kiihdytys::racing

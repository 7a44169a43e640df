/*
 * Runs two screens over one game record: a shop that sells body items from a table, and a paint
 * chooser on the car already drawn. Each call draws, polls until a key has an effect, changes the
 * record and returns the id of the screen to show next; returning its own id is how a change gets
 * redrawn. The shop's cursor is markerY and the paint screen's is cursorColumn, so nothing is kept
 * between calls outside the record.
 */
#include "shops/appearance.h"

#include <array>

#include "graphics/player_car.h"

namespace kiihdytys::shops {

using platform::Color;
namespace {

using career::GameState;

// Lambdas without captures turn into plain function pointers, which lets the whole table be
// constexpr. fit checks nothing itself, so it may run only after available has held.
struct BodyItem {
  const char* text;
  std::int16_t price;  // money must be strictly greater
  bool (*available)(const GameState&);
  void (*fit)(GameState&);
  double toneHz;
  double toneTicks;
};

// Item n, counted from 0, has markerY 45 + 15n but text row 6 + 2n. A longer table moves the
// "Pois" text down by itself, while the last two markers here have to be changed by hand.
constexpr std::int16_t kFirstMarker = career::kGarageFirstMarker;
constexpr std::int16_t kMarkerStep = 15;
constexpr std::int16_t kLastItemMarker = 150;
constexpr std::int16_t kLeaveMarker = 165;  // "Pois"

// The items at markerY 45, 60, ..., 150, on rows 6, 8, ..., 20; "Pois" follows on row 22.
constexpr std::array<BodyItem, 8> kItems = {{
    {"Spoilerit 450 mk/kpl       (3 eri)", 450,
     [](const GameState& g) { return g.carName != "Fiat 127" && g.bodyKit < 3; },
     [](GameState& g) { ++g.bodyKit; }, 100, 1},
    {"Tummenna ikkunat 80 mk", 80, [](const GameState& g) { return g.tintedWindows == 0; },
     [](GameState& g) { g.tintedWindows = 1; }, 300, 1},
    {"Iske tarra ikkunaan 60 mk", 60, [](const GameState& g) { return g.windowSticker == 0; },
     [](GameState& g) { g.windowSticker = 1; }, 700, 1},
    {"Tuplavalomaski 300 mk", 300, [](const GameState& g) { return g.doubleLights == 0; },
     [](GameState& g) { g.doubleLights = 1; }, 999, 1},
    {"Kattoluukku 400 mk", 400, [](const GameState& g) { return g.sunroof == 0; },
     [](GameState& g) { g.sunroof = 1; }, 200, 2},
    {"Etumaskin lippa 100 mk    (2 kpl)", 100, [](const GameState& g) { return g.frontLips < 2; },
     [](GameState& g) { ++g.frontLips; }, 1200, 1},
    // The intakes sit in the front spoiler, so they need the second spoiler first.
    {"Ilmanotto+sumarit 350 mk  (2 kpl)", 350,
     [](const GameState& g) { return g.bodyKit > 1 && g.airIntakes < 2; },
     [](GameState& g) { ++g.airIntakes; }, 1400, 1},
    // Skirts go on top of all three spoilers and take the kit on to 5.
    {"Sivu levikkeet 300 mk", 300,
     [](const GameState& g) { return g.bodyKit > 2 && g.bodyKit < 5; },
     [](GameState& g) { ++g.bodyKit; }, 1000, 1},
}};

void draw_shop(GameState& g, platform::Machine& m) {
  m.clear_screen();
  graphics::draw_player_car(g, m);
  m.set_color(Color::Yellow);
  m.locate(3, 30);
  m.print_text("Osta tavaraa", true);
  m.set_color(Color::Green);
  int row = 6;
  for (const BodyItem& item : kItems) {
    m.locate(row, 28);
    m.print_text(item.text, true);
    row += 2;
  }
  m.locate(row, 28);
  m.print_text("Pois", true);
  m.locate(1, 2);
  m.print_text("Raha:", false);
  m.print_number(g.money, false);
  m.print_text("mk", true);
  // The outline must come first: the fill starts at its centre and is held in by it.
  m.draw_circle(180, g.markerY, 10);
  m.flood_fill(180, g.markerY);
}

}  // namespace

career::ScreenId appearance_shop(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  draw_shop(g, m);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (key == platform::kKeyUp) {
      m.play_tone(500 - 2 * g.markerY, 0.5);  // from where the marker was
      // The limit is applied before the step: at 45 the marker is set to 60 and the step brings it
      // back to 45, so Up on the first item stays there.
      if (g.markerY < kFirstMarker + kMarkerStep) g.markerY = kFirstMarker + kMarkerStep;
      g.markerY = static_cast<std::int16_t>(g.markerY - kMarkerStep);
      return career::ScreenId::appearance_shop;
    }
    if (key == platform::kKeyDown) {
      m.play_tone(500 - 2 * g.markerY, 0.5);
      if (g.markerY > kLastItemMarker) g.markerY = kLastItemMarker - kMarkerStep;
      g.markerY = static_cast<std::int16_t>(g.markerY + kMarkerStep);
      return career::ScreenId::appearance_shop;
    }
    if (key != platform::kKeySpace) continue;
    if (g.markerY == kLeaveMarker) {
      m.play_tone(80, 2);
      m.play_tone(50, 2);
      return career::ScreenId::garage_screen;
    }
    // A marker at 90 gives (90 - 45) / 15 = 3, the double lights. The remainder test turns down a
    // marker between two lines, such as 50, which the division alone would take for item 0.
    const int index = (g.markerY - kFirstMarker) / kMarkerStep;
    if ((g.markerY - kFirstMarker) % kMarkerStep == 0 && index >= 0 &&
        index < static_cast<int>(kItems.size())) {
      const BodyItem& item = kItems[static_cast<size_t>(index)];
      // The exact price is not enough: the 450 mk spoiler needs 451. A refused item only redraws,
      // without a tone.
      if (g.money > item.price && item.available(g)) {
        career::change_money(g, -item.price);
        item.fit(g);
        m.play_tone(item.toneHz, item.toneTicks);
      }
    }
    return career::ScreenId::appearance_shop;
  }
}

career::ScreenId paint_screen(career::Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  // No clearing: the colour is tried on the car as the garage drew it. Dark grey is shown in
  // light green while choosing.
  g.carColor = g.cursorColumn == 8 ? 10 : g.cursorColumn;
  // A light-blue car drawn over light-blue glass finds its body fill on its own border; the
  // second drawing fills it.
  if (g.cursorColumn == 9) graphics::draw_player_car(g, m);
  graphics::draw_player_car(g, m);
  for (;;) {
    const platform::Text key = m.poll_key();
    if (key == platform::kKeySpace) {
      // Replaces the colour used for show, so dark grey is stored as 8 though it was drawn as 10.
      g.carColor = g.cursorColumn;
      return career::ScreenId::garage_screen;
    }
    if (key == platform::kKeyRight) {
      g.stripes = 1;
      return career::ScreenId::paint_screen;
    }
    if (key == platform::kKeyLeft) {
      g.stripes = 0;
      return career::ScreenId::paint_screen;
    }
    // The bounds keep the colour within 0..15; at either end the key is ignored and polling goes
    // on.
    if (key == platform::kKeyUp && g.cursorColumn < 15) {
      ++g.cursorColumn;
      return career::ScreenId::paint_screen;
    }
    if (key == platform::kKeyDown && g.cursorColumn > 0) {
      --g.cursorColumn;
      return career::ScreenId::paint_screen;
    }
  }
}

}  // namespace kiihdytys::shops

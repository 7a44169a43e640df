#include "racing/championship.h"

#include <array>

#include "graphics/picture.h"
#include "graphics/trophy.h"

namespace kiihdytys::racing {

using platform::Color;
namespace {

using graphics::PictureRow;

// A black disc over the trophy at its anchor; it also covers any text the cup passed over.
constexpr auto kTrophyCover = std::to_array<PictureRow>({
    graphics::step(),
    graphics::color(Color::Black),
    graphics::circle(10, 12, 12),
    graphics::fill(10, 10),
});

struct Line {
  Color color;
  const char* text;
};

constexpr std::array<Line, 8> kTexts = {{
    {Color::Red, "         Villitsit yleison voitollasi. Mahtava kilpailu!!"},
    {Color::Green, ""},
    {Color::Green, nullptr},  // the winner's name
    {Color::Green, "             Olet taman divisioonan mestari!!!"},
    {Color::Yellow, "             Onneksi olkoon hienosta suorituksestasi..  "},
    {Color::Yellow, ""},
    {Color::Yellow, "             Mestarina, jouduit myymaan autosi koneineen"},
    {Color::Yellow, "             Paivineen, Hintaan 20.000 mk"},
}};

constexpr int kCarPrice = 20000;

// The champion's car goes with every part, tuning part and body item; the paint, tint and
// stripes, the fuel and the sponsor's name stay in the record.
void sell_car(career::GameState& g) {
  g.carName.clear();
  g.engineLevel = g.carbLevel = g.turboLevel = g.coolerLevel = 0;
  g.headLevel = g.camLevel = g.exhaustLevel = g.weightCuts = 0;
  g.gearboxLevel = 0;
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = g.tuneFlag6 = 0;
  g.bodyKit = g.frontLips = g.sunroof = g.doubleLights = g.windowSticker = g.airIntakes = 0;
  g.sponsorPay = 0;
}

}  // namespace

void show_championship(career::Session& s) {
  career::GameState& g = s.state;
  platform::Machine& m = s.machine;
  const career::ScreenId caller = s.screen;
  s.screen = career::ScreenId::championship_screen;
  if (s.onScreen) s.onScreen(s.screen);

  m.clear_screen();
  m.locate(5, 1);
  for (const Line& l : kTexts) {
    m.set_color(l.color);
    m.print_text(l.text ? l.text : "             Voittaja Kuljettaja " + g.playerName + ".", true);
  }

  career::change_money(g, kCarPrice);
  sell_car(g);

  // The cup bounces off the edges of x 0..600, y 1..180, one pixel a pass diagonally. A key
  // is looked at only at the start of a pass, so it ends the one after it.
  g.figureX = 10;
  g.figureY = 10;
  int stepX = 1;
  int stepY = 1;
  for (;;) {
    g.promoText = m.poll_key();
    graphics::draw_picture(kTrophyCover, g, m, g.figureX, g.figureY);
    g.figureX = static_cast<std::int16_t>(g.figureX + stepX);
    g.figureY = static_cast<std::int16_t>(g.figureY + stepY);
    // White for the long race's title, yellow for the short race's.
    if (g.stake > 9500) {
      m.set_color(Color::White);
      graphics::draw_trophy(g, m);
    }
    if (g.stake < 9500) {
      m.set_color(Color::Yellow);
      graphics::draw_trophy(g, m);
    }
    m.busy_wait(6000);
    if (g.figureY > 180) stepY = -1;
    if (g.figureY < 1) stepY = 1;
    if (g.figureX > 600) stepX = -1;
    if (g.figureX < 0) stepX = 1;
    if (!g.promoText.empty()) break;
  }
  s.screen = caller;
  if (s.onScreen) s.onScreen(s.screen);
}

career::ScreenId championship_screen(career::Session& s) {
  show_championship(s);
  return career::ScreenId::garage_screen;
}

}  // namespace kiihdytys::racing

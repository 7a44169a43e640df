/*
 * Holds the first and the last screen of a career. The first fills in the starting values and the
 * player's name, then hands over to the garage; the last prints the congratulations and ends the
 * program.
 */
#include "game/start_up.h"

#include "game/garage.h"
#include "platform/cp437.h"

namespace kiihdytys::game {

using platform::Color;

using career::GameState;
using career::ScreenId;
using career::Session;

// Sets only the colour, money, fuel, name and marker. The other fields keep what the session
// already holds, so a new career needs a fresh Session.
ScreenId start_up(Session& s) {
  GameState& g = s.state;
  platform::Machine& m = s.machine;
  m.set_screen();
  g.carColor = 0;
  g.money = 10000;
  g.fuel = 40;

  m.locate(5, 5);
  m.set_color(Color::Green);
  m.print_text(
      platform::utf8_to_cp437("Tämä on ensimmäinen kiihdytyspeli versio 1.0 zarnix versio"), true);

  // The credits: the makers, how to reach them, where the game lives. The second and third
  // lines start at column 1 and are indented with blanks.
  m.locate(15, 10);
  m.set_color(Color::Cyan);
  m.print_text("Kiihdytys-projekti 2026", true);
  m.print_text("         Palaute: projektin keskustelupalstalle", true);
  m.print_text("         Kotisivu: projektin lahdekoodivarasto", true);

  // The name is asked for after the credits are printed, so they are on screen while the player
  // types.
  m.locate(10, 10);
  m.set_color(Color::Red);
  g.playerName = m.read_line("Pelaaja1:");
  // An empty answer gets a default, so the name is never blank.
  if (g.playerName.empty()) g.playerName = "Pelaaja1";

  return back_to_garage(g);
}

ScreenId completion_screen(Session& s) {
  platform::Machine& m = s.machine;
  m.clear_screen();
  m.set_color(Color::LightRed);
  m.locate(1, 1);
  m.print_text("          Onneksi olkoon " + s.state.playerName + " Olette paasseet pelin lapi",
               true);
  m.print_text("           Saavuttamalla pitkan kisan ja lyhyen kisan", true);
  m.print_text("             Mestaruudet kummassakin...", true);
  // No screen follows, so the function ends without returning an id.
  m.end_program();
}

}  // namespace kiihdytys::game

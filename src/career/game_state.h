#pragma once

#include <cstdint>

#include "platform/types.h"

namespace kiihdytys::career {

using platform::Text;

// The garage marker (markerY) on the garage's first entry, "Paranna ulkonakoa": where every
// shop and race hands back to the garage.
inline constexpr std::int16_t kGarageFirstMarker = 45;

// The one record of a career. Integer fields are signed 16-bit, reals single precision (every
// store rounds), texts code page 437 bytes; all start at 0 or empty.
struct GameState {
  // Player, money and car.

  // The name typed on the title screen ("Pelaaja1" when nothing was typed); the short race and
  // the championship print it.
  Text playerName;
  // Cash in mk, 10000 at the start. Every change in play goes through change_money, which holds
  // it in -32768..32767; it can be negative (a lost long race takes twice the stake the entry
  // looked at).
  std::int16_t money = 0;
  // Litres in the tank: 40 at the start, 10 after buying or selling a car; the garage sells
  // fuel while it holds less than 60, and each garage visit cuts it to whole litres and lifts a
  // negative value to 0. The race entry and the long race use it, and the rating counts it.
  float fuel = 0;
  // The owned car's stored model name ("Renault Clio"); empty: no car. The screens compare it
  // with the car table's names.
  Text carName;
  // The body's palette colour, 0..15: drawn 1..15 at a purchase unless the model sets its own,
  // 0 after a sale; the paint screen sets it. The car picture forces it into 0..15.
  std::int16_t carColor = 0;
  // The performance rating (career/rating.h), recomputed from the parts and the fuel before
  // every use; the garage shows floor(rating * 330) horsepower, and the short race raises it
  // while it runs.
  float rating = 0;

  // Parts of the car: whole-number levels (the reals too), 0 when not fitted. The car reset of
  // a purchase or a sale and a championship set them all to 0; a purchase then fits the model's
  // own.

  float engineLevel = 0;          // the engine, 0..9; the long race's engine failure sets 0
  std::int16_t gearboxLevel = 0;  // the gearbox, 0..8
  float carbLevel = 0;            // carburettor or injection, 0..10
  float exhaustLevel = 0;         // the exhaust system, 0..10
  float turboLevel = 0;           // the turbo, 0..7
  float coolerLevel = 0;          // the intercooler, 0..4; the rating counts it only with a turbo
  float headLevel = 0;            // the cylinder head, 0..5
  float camLevel = 0;             // the camshaft, 0..5
  float weightCuts = 0;           // times the technology department lightened the car, 0..5
  // The tuning parts of the catalogues' tuning page, 0 or 1 each; the garage's status line
  // counts their sum.
  std::int16_t tuneFlag1 = 0;  // "Kevennetty kiertokanki", the lightened connecting rods
  std::int16_t tuneFlag2 = 0;  // "Kevennetyt rallimannat", the lightened rally pistons
  std::int16_t tuneFlag3 = 0;  // "Lyhyt kevytmateriaali-kartaani", the short light crankshaft
  std::int16_t tuneFlag4 = 0;  // "Kevennetty vauhtipyora", the lightened flywheel
  std::int16_t tuneFlag5 = 0;  // "Muotoillut & kevenn.venttiilit", the shaped light valves
  // The limited-slip rear axle, 0..2: "Lyhytvalitteinen kitkalukkoPera" sets 1 and
  // "Hitsauta kemppilukko" (welding it) adds 1; the rating counts only the 1.
  std::int16_t tuneFlag6 = 0;

  // Body values, bought in the appearance shop and the paint screen and drawn on the car; their
  // sum is the car's appearance points (career/appearance_points.h), on which the sale and the
  // sponsors' offers are built.

  std::int16_t bodyKit = 0;        // spoilers up to 3, side skirts from 3 to 5; the long race's
                                   // durability is 40 + bodyKit
  std::int16_t frontLips = 0;      // front-mask lips, 0..2
  std::int16_t tintedWindows = 0;  // 0..1; kept through a championship
  std::int16_t sunroof = 0;        // 0..1
  std::int16_t doubleLights = 0;   // the double-light mask, 0..1
  std::int16_t windowSticker = 0;  // 0..1
  std::int16_t airIntakes = 0;     // air intakes with fog lights, 0..2
  std::int16_t stripes = 0;        // 0..1, set with Left and Right on the paint screen; kept
                                   // through a championship

  // Sponsor, titles and the race being entered.

  // Paid in mk at the start of every short race, 0..32767; 0: no contract. A purchase, a sale
  // and a championship end the contract.
  std::int16_t sponsorPay = 0;
  // The last sponsor signed, kept when the contract ends; the short race prints it above the
  // strip while there is a contract.
  Text sponsorName;
  // The appearance points the sale and sponsor screens work their offers from, set as each
  // opens; a sale and the sponsor screen's close put 0 back.
  std::int16_t sponsorBonus = 0;
  std::int16_t longTitles = 0;   // long-race championships won; with shortTitles, the game ends
  std::int16_t shortTitles = 0;  // short-race championships won
  Text rivalName;                // the opponent chosen on the ladder
  // The chosen race's prize in mk, doubled for the long race; a win for more than 9000 (only the
  // top driver races for that much) is a championship.
  std::int16_t stake = 0;
  float rivalPace = 0;  // the chosen opponent's pace; the races change it as they run

  // Values that one screen leaves for the next.

  // The garage marker's pixel row: kGarageFirstMarker (45), 60, ..., 135 for the garage's seven
  // entries, and 45..165 in the appearance shop, which moves the same marker and leaves it
  // where it stands. Two screens use the field for other things: the garage's sponsor entry
  // leaves the drawn sponsor number 1..19 in it for the sponsor screen (which clamps it into
  // the name table's range, as an index from outside must be), and the drag strip's drawing
  // uses it first for the billboard's draw 1..50 and then as the counter of its dotted lines,
  // leaving 1. Back in the garage the marker is where the last screen left it: most put it on
  // the first entry, the dealership's purchase and the sale leave it on "Osta uusi auto".
  std::int16_t markerY = 0;
  // The text row of the "»" cursor of the shops, set by the screen that opens one (the garage:
  // 8 for the sponsor screen and the dealership, 12 for the technology department). The
  // technology department's row picks the catalogue page on entry, and from then on the field
  // is that page's cursor; the sale screen keeps its "Kylla"/"Ei" row here, and leaves 2 for the
  // dealership.
  std::int16_t cursorRow = 0;
  // The dealership's cursor column (kLeftSide 2, kRightSide 44; the sale screen leaves 3, a
  // column that buys nothing). The paint screen keeps the colour being tried here, 0..15 (the
  // garage sets 0 before opening it).
  std::int16_t cursorColumn = 0;
  // The player's car picture's anchor: horizontal offset and vertical position. Every garage
  // visit sets 300 and 10; the drive-out and the races move it.
  std::int16_t carX = 0;
  float carY = 0;
  // The anchor of the trophies (the garage's, and the championship's cup bouncing round the
  // screen) and of the short race's spectators, whose figureY runs 10..309, mostly below the
  // screen.
  std::int16_t figureX = 0;
  std::int16_t figureY = 0;
  // The rival car's anchor, set and moved by the races.
  float rivalX = 0;
  float rivalY = 0;
  // The rival's colour, 1..15 but never 8 (the erase box's dark grey).
  std::int16_t rivalColor = 0;
  // The rival's look: a random base that grows with its pace, and the higher it is the more
  // extras the rival's picture shows. It outlives the race, and the short race's crowd counts
  // the value the previous race left.
  std::int16_t rivalLook = 0;
  // The drag strip's right billboard: its drawing puts a billboard name in it 19 times in 50
  // and otherwise shows what it holds. The sponsor screen leaves the offered sponsor's name in
  // it (signing copies it to sponsorName), and the short race's result and the championship
  // the key that closed them.
  Text promoText;

  bool owns_car() const { return !carName.empty(); }
};

// Every change of money goes through here: a prize, sale or stake that would carry the 16-bit
// purse past either end stops at that end instead of wrapping round.
void change_money(GameState& g, int amount);

}  // namespace kiihdytys::career

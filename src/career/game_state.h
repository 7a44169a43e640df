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
  Text playerName;
  std::int16_t money = 0;
  float fuel = 0;
  Text carName;
  std::int16_t carColor = 0;
  float rating = 0;

  // Parts of the car: whole-number levels, 0 when not fitted.
  float engineLevel = 0;
  std::int16_t gearboxLevel = 0;
  float carbLevel = 0;
  float exhaustLevel = 0;
  float turboLevel = 0;
  float coolerLevel = 0;
  float headLevel = 0;
  float camLevel = 0;
  float weightCuts = 0;
  std::int16_t tuneFlag1 = 0;
  std::int16_t tuneFlag2 = 0;
  std::int16_t tuneFlag3 = 0;
  std::int16_t tuneFlag4 = 0;
  std::int16_t tuneFlag5 = 0;
  std::int16_t tuneFlag6 = 0;

  // Body values, bought in the appearance shop and the paint screen.
  std::int16_t bodyKit = 0;
  std::int16_t frontLips = 0;
  std::int16_t tintedWindows = 0;
  std::int16_t sunroof = 0;
  std::int16_t doubleLights = 0;
  std::int16_t windowSticker = 0;
  std::int16_t airIntakes = 0;
  std::int16_t stripes = 0;

  // Sponsor, titles and the race being entered.
  std::int16_t sponsorPay = 0;
  Text sponsorName;
  std::int16_t sponsorBonus = 0;
  std::int16_t longTitles = 0;
  std::int16_t shortTitles = 0;
  Text rivalName;
  std::int16_t stake = 0;
  float rivalPace = 0;

  // Values that one screen leaves for the next.
  std::int16_t markerY = 0;
  std::int16_t cursorRow = 0;
  std::int16_t cursorColumn = 0;
  std::int16_t carX = 0;
  float carY = 0;
  std::int16_t figureX = 0;
  std::int16_t figureY = 0;
  float rivalX = 0;
  float rivalY = 0;
  std::int16_t rivalColor = 0;
  std::int16_t rivalLook = 0;
  Text promoText;

  bool owns_car() const { return !carName.empty(); }
};

// Every change of money goes through here: a prize, sale or stake that would carry the 16-bit
// purse past either end stops at that end instead of wrapping round.
void change_money(GameState& g, int amount);

}  // namespace kiihdytys::career

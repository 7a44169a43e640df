/*
 * Holds the goods of the technology department as tables and carries out the purchases. Each item
 * names the field of GameState it works on and the effect it has there, so one pair of functions
 * serves engines, gearboxes and one-time parts alike. The department's row selects a page, can_buy
 * judges an item of it, and buy then takes the money and writes the field. buy checks nothing
 * itself, so it must follow a can_buy that returned true for the same state.
 */
#include "shops/catalogues.h"

#include <array>

namespace kiihdytys::shops {
namespace {

using career::GameState;
using platform::Color;

// Used parts: buying one fits it at its level, whatever was fitted before.
constexpr auto kEngines = std::to_array<PageItem>({
    {"1.2 s 4syl. -  800 mk", 800, 800, &GameState::engineLevel, Effect::set_level, 1},
    {"1.6 s 4syl. - 1000 mk", 1000, 1000, &GameState::engineLevel, Effect::set_level, 2},
    {"1.6 gt 4syl - 5000 mk", 5000, 5000, &GameState::engineLevel, Effect::set_level, 4},
    {"2.0 s 4syl. - 4000 mk", 4000, 4000, &GameState::engineLevel, Effect::set_level, 3},
    {"2.0 s 6syl. - 5500 mk", 5500, 5500, &GameState::engineLevel, Effect::set_level, 5},
    {"2.5 s 6syl  - 7000 mk", 7000, 7000, &GameState::engineLevel, Effect::set_level, 6},
    {"3.5 s 6syl  - 10000 mk", 10000, 10000, &GameState::engineLevel, Effect::set_level, 8},
    {"3.0 V6      - 5500 mk", 6000, 5500, &GameState::engineLevel, Effect::set_level, 5},
    {"4.5 V8      - 8000 mk", 8000, 8000, &GameState::engineLevel, Effect::set_level, 7},
});

// gearboxLevel is a 16-bit whole number while the engine level is a float; the item's field
// remembers which, and read and write sort it out. Buying can also lower the level: the 3-speed
// automatic on a car with level 7 leaves it at 1.
constexpr auto kGearboxes = std::to_array<PageItem>({
    {"3v automaatti         -   100 mk", 100, 100, &GameState::gearboxLevel, Effect::set_level, 1},
    {"4v automaatti         -   300 mk", 300, 300, &GameState::gearboxLevel, Effect::set_level, 2},
    {"4 vaihteinen manuaali -   500mk", 500, 500, &GameState::gearboxLevel, Effect::set_level, 3},
    {"5 vaihteinen manuaali -   700 mk", 700, 700, &GameState::gearboxLevel, Effect::set_level, 4},
    {"4 vaihteinen getrac   -   1500 mk", 1500, 1500, &GameState::gearboxLevel, Effect::set_level,
     5},
    {"5 vaihteinen getrac   -   2000 mk", 2000, 2000, &GameState::gearboxLevel, Effect::set_level,
     6},
    {"5 vaihteinen ralliloota-  3000 mk", 3000, 3000, &GameState::gearboxLevel, Effect::set_level,
     7},
});

// The best of these, level 7, lies above the cap of 6 for the flow work on the power page. That
// work can take a level 5 exhaust to 6, but is refused for a level 7 one.
constexpr auto kExhausts = std::to_array<PageItem>({
    {"1 putkinen pilli       -   100 mk", 100, 100, &GameState::exhaustLevel, Effect::set_level, 1},
    {"2 putkinen joku        -   200 mk", 200, 200, &GameState::exhaustLevel, Effect::set_level, 2},
    {"Mufflexin Putkistosarja-   300mk", 300, 300, &GameState::exhaustLevel, Effect::set_level, 3},
    {"tupla 2`Gianellin sarja-   350 mk", 350, 350, &GameState::exhaustLevel, Effect::set_level, 4},
    {"Simonssin 1X4`roori    -   400 mk", 400, 400, &GameState::exhaustLevel, Effect::set_level, 5},
    {"peltipakosarja 1xTehop -   1000 mk", 1000, 1000, &GameState::exhaustLevel, Effect::set_level,
     6},
    {"peltipakosarja tuplilla-   1500 mk", 1500, 1500, &GameState::exhaustLevel, Effect::set_level,
     7},
});

// Only the level is stored, not which item was bought. Two items give level 4 and two give level
// 6, and once fitted, those of a pair are the same to the game state.
constexpr auto kCarburettors = std::to_array<PageItem>({
    {"15mm Ping tunturista     -  80 mk", 80, 80, &GameState::carbLevel, Effect::set_level, 1},
    {"20mm 1k-kadetin kaasutin -  100 mk", 100, 100, &GameState::carbLevel, Effect::set_level, 2},
    {"25mm 1k-Datsunin         -  150 mk", 150, 150, &GameState::carbLevel, Effect::set_level, 3},
    {"20mm tupla k solex       -  300 mk", 300, 300, &GameState::carbLevel, Effect::set_level, 4},
    {"30mm 1k Weber            -  500 mk", 500, 500, &GameState::carbLevel, Effect::set_level, 5},
    {"35mm 2k dellorto         -  700 mk", 700, 700, &GameState::carbLevel, Effect::set_level, 6},
    {"Fiat firen eco-ruisku    -  300 mk", 300, 300, &GameState::carbLevel, Effect::set_level, 4},
    {"Gti peugeotin ruisku     - 1000 mk", 1000, 1000, &GameState::carbLevel, Effect::set_level, 6},
    {"4-piste sports ruisku    - 2000 mk", 2000, 2000, &GameState::carbLevel, Effect::set_level, 8},
});

// One page, two fields: the first five items set the turbo and the last two the cooler, so buying
// one kind leaves the other as it was. Turbo levels go from 4 straight to 6.
constexpr auto kTurbosAndCoolers = std::to_array<PageItem>({
    {"Daihatsun mini turpo     -    800 mk", 800, 800, &GameState::turboLevel, Effect::set_level,
     1},
    {"Mustangin remmiturbo     -   1200 mk", 1200, 1200, &GameState::turboLevel, Effect::set_level,
     2},
    {"Toyotan 0.8Bar ahto      -   2000 mk", 2000, 2000, &GameState::turboLevel, Effect::set_level,
     3},
    {"Sportsturbo 1Bar ahdolla -   4000 mk", 4000, 4000, &GameState::turboLevel, Effect::set_level,
     4},
    {"LotusOmegan 2xTwinturbo  -   9000 mk", 9000, 9000, &GameState::turboLevel, Effect::set_level,
     6},
    {"Japskiauton pikkuCooleri -   1000 mk", 1000, 1000, &GameState::coolerLevel, Effect::set_level,
     1},
    {"TurboVolvon isoCooleri   -   2000 mk", 2000, 2000, &GameState::coolerLevel, Effect::set_level,
     2},
});

// Heads and camshafts share the page but not the field, so a car can have one of each. Heads end
// at level 4 here; the power page can raise that to 5. Camshafts go from level 3 to 5.
constexpr auto kHeadsAndCamshafts = std::to_array<PageItem>({
    {"1mm lask. 8v kansi              -  500 mk", 500, 500, &GameState::headLevel,
     Effect::set_level, 1},
    {"2mm lask. avarrettu 8v kansi    -  800 mk", 800, 800, &GameState::headLevel,
     Effect::set_level, 2},
    {"3mm lask. avarrettu 16v kansi   - 1500 mk", 1500, 1500, &GameState::headLevel,
     Effect::set_level, 3},
    {"3mm lask. avarrettu 24v kansi   - 2000 mk", 2000, 2000, &GameState::headLevel,
     Effect::set_level, 4},
    {"BMW:n hits.vakionokka 45ast.nok.-  700 mk", 700, 700, &GameState::camLevel, Effect::set_level,
     1},
    {"Tehas-Valmistettu 50 ast. nokka - 1200 mk", 1200, 1200, &GameState::camLevel,
     Effect::set_level, 2},
    {"60 asteen audin Sport nokka     - 2500 mk", 2500, 2500, &GameState::camLevel,
     Effect::set_level, 3},
    {"70 asteen kevennetty sportnokka - 4000 mk", 4000, 4000, &GameState::camLevel,
     Effect::set_level, 5},
});

// One-time tuning parts, each owned or not.
constexpr auto kOtherTuning = std::to_array<PageItem>({
    {"Kevennetyt rallimannat         - 1300 mk", 1300, 1300, &GameState::tuneFlag2,
     Effect::fit_once, 1},
    {"Kevennetty kiertokanki         - 1500 mk", 1500, 1500, &GameState::tuneFlag1,
     Effect::fit_once, 1},
    {"Lyhyt kevytmateriaali-kartaani - 1000 mk", 1000, 1000, &GameState::tuneFlag3,
     Effect::fit_once, 1},
    {"Kevennetty vauhtipyora         - 800 mk", 800, 800, &GameState::tuneFlag4, Effect::fit_once,
     1},
    {"Muotoillut & kevenn.venttiilit - 500 mk", 500, 500, &GameState::tuneFlag5, Effect::fit_once,
     1},
    // Not after a weld: the lock is then already there, welded.
    {"Lyhytvalitteinen kitkalukkoPera- 800 mk", 800, 800, &GameState::tuneFlag6, Effect::fit_once,
     1},
});

// Work on what is fitted, one step a time up to a cap; it works on a missing part too.
constexpr auto kPowerMaximisation = std::to_array<PageItem>({
    {"Koneen tasapainotus            - 8000 mk", 8000, 8000, &GameState::engineLevel,
     Effect::raise_to_cap, 9},
    {"Vie kansi laskettavaksi         - 2000 mk", 2000, 2000, &GameState::headLevel,
     Effect::raise_to_cap, 5},
    {"Avarruta imu ja pako virtaukset- 3000 mk", 3000, 3000, &GameState::exhaustLevel,
     Effect::raise_to_cap, 6},
    // Welds the lock: 0 to 1 and 1 to the welded 2, with or without the lock bought first.
    {"Hitsauta kemppilukko           - 1000 mk", 1000, 1000, &GameState::tuneFlag6,
     Effect::raise_to_cap, 2},
    {"Tilaa Motor up:pia             - 195 mk", 195, 195, std::monostate{}, Effect::payment_only,
     0},
});

// The last number is the department's row that opens the page. Rows, not positions in this array,
// decide the match: 8 to 14 and 16 have a page, while row 15 has none. Two pages with the same row
// would hide the later one. The array must stay below the item tables it uses.
constexpr auto kPages = std::to_array<Page>({
    {"Kaytetyt moottorit ilmoituspalsta", Color::LightRed, kEngines, "Poistu Moottori osastolta",
     Color::LightRed, 8},
    {"Kaytetyt vaihdelaatikot ilmoituspalsta", Color::LightMagenta, kGearboxes,
     "Poistu Vaihteisto osastolta", Color::LightMagenta, 9},
    {"Osaset liikkeen putkivarastot:", Color::LightMagenta, kExhausts, "Pois putki osastolta",
     Color::Cyan, 10},
    {"Autopurkaamolta keratyt kaasuttimet", Color::LightRed, kCarburettors,
     "Poistu Kaasutin/ruisku osastolta", Color::LightRed, 11},
    // The turbo page leaves through the gearbox page's exit text.
    {"Kaytetyt Turbot ja coolerit ilmoituspalsta", Color::LightMagenta, kTurbosAndCoolers,
     "Poistu Vaihteisto osastolta", Color::LightMagenta, 12},
    {"Tehon maksimointi", Color::LightMagenta, kPowerMaximisation,
     "Poistu muiden viritysten sivulta", Color::LightMagenta, 13},
    {"Kaytetyt viritysosat", Color::LightMagenta, kOtherTuning, "Poistu muiden viritysten sivulta",
     Color::Green, 14},
    {"Kaytetyt kannet ja Nokat", Color::LightMagenta, kHeadsAndCamshafts,
     "Poistu Kansien ja nokkien sivulta", Color::LightMagenta, 16},
});

// get_if gives a pointer to the stored member pointer, or null when the field is of the other
// kind. That is why there are two steps: *real is the member pointer, and g.* then reaches the
// value. A field holding monostate matches neither and reads as 0.
float read(const PartField& field, const GameState& g) {
  if (auto real = std::get_if<float GameState::*>(&field)) return g.*(*real);
  if (auto whole = std::get_if<std::int16_t GameState::*>(&field)) return g.*(*whole);
  return 0;
}

// At most one of the two branches runs, as a field holds one kind at a time; with monostate
// neither does and the state stays as it is.
void write(const PartField& field, GameState& g, float value) {
  if (auto real = std::get_if<float GameState::*>(&field)) g.*(*real) = value;
  if (auto whole = std::get_if<std::int16_t GameState::*>(&field)) {
    // The cast drops any fraction. Whole levels lose nothing: a gearbox level of 4 passes through
    // the float and comes back as 4.
    g.*(*whole) = static_cast<std::int16_t>(value);
  }
}

}  // namespace

// The view points at a constant array that lasts for the whole program, so callers may keep it.
std::span<const Page> pages() {
  return kPages;
}

// A row without a page gives nullptr, which the catalogue screen answers by going back to the
// department.
const Page* page_for_row(int row) {
  for (const Page& p : kPages) {
    if (p.departmentRow == row) return &p;
  }
  return nullptr;
}

bool can_buy(const PageItem& item, const GameState& g) {
  // The limit itself is not enough: with exactly 800 mk the first engine is refused, with 801 it
  // is sold. The limit and the charge are separate fields; the "3.0 V6" is the one item where they
  // differ, with 6000 and 5500.
  if (g.money <= item.needsMoreThan) return false;
  switch (item.effect) {
    // Only 0 counts as not owned. This is what keeps the lock from being sold over a weld, where
    // the flag is 2 and writing 1 would undo it.
    case Effect::fit_once:
      return read(item.field, g) == 0;
    // Here the item's level is a cap and not the level to fit. With a cap of 9, an engine at 8 can
    // still be raised and one at 9 cannot. A missing part reads as 0 and passes.
    case Effect::raise_to_cap:
      return read(item.field, g) < item.level;
    // No look at the field: fitting the same level again, or a lower one, is allowed and costs the
    // full price.
    case Effect::set_level:
    case Effect::payment_only:
      return true;
  }
  // An effect the switch does not name ends here and is refused.
  return false;
}

// The charge is passed as a negative change, and it is taken whatever the effect turns out to be.
void buy(const PageItem& item, GameState& g) {
  career::change_money(g, -item.charged);
  switch (item.effect) {
    // Both effects write the level as it stands in the table. They differ only in can_buy, which
    // has already turned away a one-time part that is owned.
    case Effect::set_level:
    case Effect::fit_once:
      write(item.field, g, item.level);
      break;
    case Effect::raise_to_cap:
      // One step for each payment: balancing an engine at level 3 makes it 4 for 8000 mk, and
      // going on to 9 takes five more purchases. The cap is not tested again here.
      write(item.field, g, read(item.field, g) + 1);
      break;
    // The money is the whole effect. Nothing records the order, so it can be placed again as long
    // as the money lasts.
    case Effect::payment_only:
      break;
  }
}

}  // namespace kiihdytys::shops

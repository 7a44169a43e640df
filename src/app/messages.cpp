/*
 * Keeps the program's texts in Finnish and English and hands them out by message and language.
 * Each language is a constant array in enum order, checked at compile time, so pattern() finds a
 * text by plain indexing, and Messages::say() passes it with the caller's values to
 * platform::fill_in. The language comes from the locale variables: language_from_environment reads
 * them and language_of_locale decides. main.cpp does this first of all, since even a complaint
 * about the command line needs a language.
 */
#include "app/messages.h"

#include <array>
#include <cstdlib>

#include "platform/fill_in.h"

namespace kiihdytys::app {
namespace {

// Lookup goes by position and ignores the id; in_order compares the id with the row's place, and
// that is what makes indexing by Message valid.
struct Line {
  Message id;
  // Views a literal that lives as long as the program, so it needs no owner. The {} take values
  // that come as a list without names, so both tables keep the same number of them in the same
  // order: windowRange has five in each, the two sizes of the range and then the refused value.
  std::string_view text;
};
using Table = std::array<Line, kMessageCount>;

// Each table lists every message once, in the order of Message, so that a message left out or
// put in the wrong place is a build error.
constexpr bool in_order(const Table& table) {
  // The enumerators have to run from 0 without gaps. Rows 3 and 4 swapped fail at i = 3, where the
  // id is 4. A row missing at the end is caught too: std::array accepts fewer rows and zero-fills
  // the rest, so the last id reads as 0 instead of kMessageCount - 1. One row too many does not
  // compile in the first place.
  for (int i = 0; i < kMessageCount; ++i) {
    if (table[static_cast<std::size_t>(i)].id != static_cast<Message>(i)) return false;
  }
  // Only the ids are compared; the wording and the number of {} are up to whoever edits a table.
  return true;
}

// The outer braces are std::array's and the inner ones belong to the array inside it; with one
// pair, the first row would be taken for that whole inner array. The help is a raw string: its
// line breaks, quotes and column spaces stand as typed, and it ends at the first closing
// parenthesis directly followed by a double quote, so the text must not contain that pair. It
// brings its own final newline; the other texts have none, and main.cpp's warn adds one.
constexpr Table kFinnish = {{
    {Message::help, R"(Kiihdytyskisojen urapeli suomeksi.
Käyttö: kiihdytys [VALINNAT]

Valinnat:
  -h, --help              Tulosta tämä ohje ja lopeta
  --version               Tulosta versio ja lopeta
  --fullscreen            Aloita koko näytöllä
  --window LEVEYSxKORKEUS Ikkunan koko pikseleinä, esim. 1280x800
  --scale sharp|nearest   sharp: kokonaiset pikselit pehmennettyinä 4:3-kuvaksi
                          (oletus); nearest: ikkunan pikseli lähimmästä
                          pisteestä
  --mute                  Aloita äänet pois päältä
  --reset-settings        Palauta oletusasetukset asetustiedostoon
  --careers               Luettele tallessa olevat urat ja lopeta
  --continue [NIMI]       Jatka viimeisintä uraa tai nimettyä (sen tiedosto tai
                          kuljettajan nimi)
  --state-dir KANSIO      Pidä urat tässä kansiossa
  --no-record             Älä tallenna tätä ajoa
  --record TIEDOSTO       Tallenna tämä ajo tiedostoon, ei tallenteiden kansioon
  --play TIEDOSTO         Näytä tallennettu ajo ikkunassa

Valinnat koskevat vain sitä kertaa, jolle ne annetaan. Asetustiedostoon jää vain
se, minkä muutat ikkunassa: koko näyttö, ikkunan koko ja äänet.

Näppäimet:
  Alkuruutu        kirjoita nimesi, Enter (tyhjä nimi on Pelaaja1)
  Talli            Ylös, Alas siirtävät merkkiä; Välilyönti valitsee;
                   Esc lopettaa pelin
  Listat, kaupat   Ylös, Alas siirtävät merkkiä; Välilyönti valitsee tai ostaa
  Autokauppa       myös Vasen, Oikea vaihtavat saraketta
  Maalaus          Ylös, Alas seuraava tai edellinen väri; Oikea raidat päälle,
                   Vasen pois; Välilyönti pitää värin (800 mk maksetaan
                   tullessa)
  Kiihdytyskisa    mikä tahansa näppäin sytyttää valot; näppäin ennen vihreää
                   häviää panoksen; "GO !":n jälkeen mikä tahansa näppäin lähtee
  Pitkä kisa       Alas laskee kierroksia: nopeammin (auto seisoo yli 3500:n ja
                   lähtee 3600:sta); Ylös nostaa: hitaammin; Vasen, Oikea
                   ohjaavat (ei seistessä); F1 soittaa torvea
  Viestit          mikä tahansa näppäin jatkaa (ja pysäyttää pomppivan pokaalin)
  Ikkuna           Alt+Enter (myös Alt ja numeronäppäimistön Enter; Enter yksin
                   on pelin Enter) tai F11: koko näyttö päälle ja pois;
                   F12: ruutu PNG-kuvaksi kansioon $XDG_PICTURES_DIR, muuten
                   ~/Pictures, muuten työkansioon; Ctrl+M: äänet pois ja päälle;
                   Pause: peli seisoo, kunnes painat mitä tahansa näppäintä
                   (peli ei saa sitä)
  Peliohjain       ristiohjain tai vasen sauva: nuolinäppäimet; A tai Start:
                   Välilyönti; B: Esc; X: F1
)"},
    {Message::usageHint, "Käyttö: kiihdytys [VALINNAT]  (kiihdytys --help luettelee ne)"},
    {Message::unknownOption, "tuntematon valinta: {}"},
    {Message::needsValue, "{}: arvo {} puuttuu"},
    {Message::badOption, "virheellinen komentorivi: {}"},
    {Message::valueSize, "LEVEYSxKORKEUS"},
    {Message::valueName, "[NIMI]"},
    {Message::valueFolder, "KANSIO"},
    {Message::windowMalformed, "odotettiin LEVEYSxKORKEUS, esim. 1280x800, ei '{}'"},
    {Message::windowRange, "ikkunan koko on {}x{} - {}x{}, ei {}"},
    {Message::scaleBad, "odotettiin sharp tai nearest, ei '{}'"},
    {Message::settingsReset, "kiihdytys: oletusasetukset palautettu tiedostoon {}"},
    {Message::careersNotKept, "kiihdytys: uria ei tallenneta ({}); peli jatkuu vain muistissa"},
    {Message::careersNoFolder,
     "XDG_STATE_HOME ja HOME puuttuvat tai eivät ole absoluuttisia polkuja"},
    {Message::careersNone, "Yhtään uraa ei ole tallessa kansiossa {}."},
    {Message::careersHeading, "Urat kansiossa {}, viimeksi pelattu ensin:"},
    {Message::careersColumns, "URA\tKULJETTAJA\tRAHAA\tAUTO\tMESTARUUDET\tPELATTU"},
    {Message::careersFinished, "päättynyt"},
    {Message::continueNone, "kiihdytys: yhtään uraa ei ole tallessa; uusi ura alkaa"},
    {Message::continueNoSuch, "kiihdytys: uraa {} ei ole tallessa; uusi ura alkaa"},
    {Message::continueFinished,
     "kiihdytys: ura {} on päättynyt (molemmat mestaruudet); uusi ura alkaa"},
    {Message::continueHeld, "kiihdytys: uraa {} pelataan toisessa pelissä; uusi ura alkaa"},
    {Message::continueHeldRenamed,
     "kiihdytys: uraa {} pelataan toisessa pelissä; se tallennetaan uudella nimellä"},
    {Message::windowPaused, "tauko"},
    {Message::pauseHint, "mikä tahansa näppäin jatkaa"},
    {Message::soundOff, "äänet pois"},
    {Message::soundOn, "äänet päällä"},
    {Message::pictureSaved, "kuva tallennettu: {}"},
    {Message::pictureFailed, "kuvaa ei voitu tallentaa"},
    {Message::pictureFailedWhy, "kiihdytys: kuvaa ei voitu tallentaa: {}"},
    {Message::noDisplay, "kiihdytys: näyttöä ei saada auki: {}"},
    {Message::unknownReason, "tuntematon syy"},
    {Message::noWindowDriver, "ei ikkunoita näyttävää videoajuria (DISPLAY puuttuu?)"},
    {Message::recordingPlays, "kiihdytys - tallenne"},
    {Message::recordingEnded, "kiihdytys - tallenne loppui"},
    {Message::recordingNotKept, "kiihdytys: ajoa ei tallenneta ({})"},
    {Message::settingsUnreadable,
     "kiihdytys: tiedostoa {} ei voi lukea ({}); käytetään oletusasetuksia"},
    {Message::settingsBad, "kiihdytys: {}: {}; käytetään oletusasetuksia"},
    {Message::settingsNotSaved, "kiihdytys: asetuksia ei voi tallentaa tiedostoon {}: {}"},
    {Message::settingsLine, "rivi {}: {}"},
    {Message::settingsNoBracket, "osion nimen lopusta puuttuu ]"},
    {Message::settingsNoEquals, "odotettiin NIMI = ARVO"},
    {Message::settingsNotBool, "odotettiin true tai false, ei '{}'"},
    {Message::settingsSideBad, "odotettiin 0 tai {} - {}, ei '{}'"},
    {Message::settingsHalfSize, "leveys ja korkeus ovat joko molemmat 0 tai kumpikin annettu"},
    {Message::notRegularFile, "ei tavallinen tiedosto"},
    {Message::largerThan, "suurempi kuin {}"},
    {Message::stepCreating, "tiedoston luonti"},
    {Message::stepWriting, "kirjoitus"},
    {Message::stepRenaming, "uudelleennimeäminen"},
    {Message::stepFlushing, "kansion vienti levylle"},
    {Message::stepNaming, "uran tiedoston nimeäminen"},
    {Message::stepKeepingOld, "edellisen tallenteen säilytys"},
    {Message::careerNotKept,
     "kiihdytys: uraa ei voi tallentaa kansioon {} ({}: {}); peli jatkuu vain muistissa"},
    {Message::careerSetAside, "kiihdytys: {}: {}; siirretty sivuun nimellä {}"},
    {Message::careerNotSetAside, "kiihdytys: {}: {}; sitä ei voi siirtää sivuun ({})"},
    {Message::careerPassedOver, "kiihdytys: {}: {}; ohitettu"},
    {Message::careerNotReadNow, "kiihdytys: tiedostoa {} ei voi nyt lukea ({}); se jää ennalleen"},
    {Message::careerForLater, "kiihdytys: {}: {}; jätetään pelin uudemmalle versiolle"},
}};
// When kMessageCount grows by a message, the build stops here and at the English table until both
// have a row in its place, so a text cannot be missing from just one language.
static_assert(in_order(kFinnish));

// Texts that open with the program's name are whole lines; pieces such as notRegularFile or
// stepWriting have no capital or full stop, so they can stand inside another text. badOption is a
// bare {}, which passes the detail on unchanged where the Finnish adds an introduction. It still
// needs its row, as later positions depend on it.
constexpr Table kEnglish = {{
    {Message::help, R"(A drag-racing career game in Finnish.
Usage: kiihdytys [OPTIONS]

Options:
  -h, --help              Print this help and exit
  --version               Print the version and exit
  --fullscreen            Start in full screen
  --window WIDTHxHEIGHT   The window's size in pixels, e.g. 1280x800
  --scale sharp|nearest   sharp: whole pixels smoothed to 4:3 (the default);
                          nearest: each window pixel the nearest screen pixel
  --mute                  Start with the sound off
  --reset-settings        Put the default settings back in the settings file
  --careers               List the kept careers and exit
  --continue [NAME]       Take up the most recent career, or the one named (its
                          file or its driver's name)
  --state-dir DIR         Keep the careers in this folder
  --no-record             Keep no recording of this run
  --record FILE           Write this run's recording to FILE, not the recordings
                          folder
  --play FILE             Show a recording in the window

Options are for this run only. The settings file keeps only what you
change in the window: full screen, the window's size and the sound.

Keys:
  Title screen     type your name, Enter (nothing typed: Pelaaja1)
  Garage           Up, Down move the marker; Space chooses; Esc quits the game
  Lists and shops  Up, Down move the marker; Space chooses or buys
  Dealership       Left, Right change column too
  Paint            Up, Down the next or last colour; Right stripes on, Left off;
                   Space keeps the colour (the 800 mk are paid on entering)
  Drag race        any key starts the lights; a key before green loses the
                   stake; after "GO !" any key starts your car
  Long race        Down lowers the revs: faster (the car stands above 3500, and
                   starts at 3600); Up raises them: slower; Left, Right steer
                   (not while standing); F1 sounds the horn
  Messages         any key goes on (and stops the championship's bouncing cup)
  Window           Alt+Enter (also Alt with keypad Enter; Enter alone is the
                   game's Enter) or F11: full screen on and off;
                   F12: the screen as a PNG picture in $XDG_PICTURES_DIR, else
                   ~/Pictures, else the working folder; Ctrl+M: sound off
                   and on;
                   Pause: the game stands until any key, which the game does
                   not get
  Game pad         d-pad or left stick: the arrow keys; A or Start: Space;
                   B: Esc; X: F1
)"},
    {Message::usageHint, "Usage: kiihdytys [OPTIONS]  (kiihdytys --help lists them)"},
    {Message::unknownOption, "The following argument was not expected: {}"},
    {Message::needsValue, "{}: 1 required {} missing"},
    {Message::badOption, "{}"},
    {Message::valueSize, "WIDTHxHEIGHT"},
    {Message::valueName, "[NAME]"},
    {Message::valueFolder, "DIR"},
    {Message::windowMalformed, "expected WIDTHxHEIGHT, e.g. 1280x800, not '{}'"},
    {Message::windowRange, "the window must be {}x{} to {}x{}, not {}"},
    {Message::scaleBad, "expected sharp or nearest, not '{}'"},
    {Message::settingsReset, "kiihdytys: the default settings are back in {}"},
    {Message::careersNotKept,
     "kiihdytys: careers are not kept ({}); the game goes on in memory only"},
    {Message::careersNoFolder, "neither XDG_STATE_HOME nor HOME is set to an absolute path"},
    {Message::careersNone, "No career is kept in {}."},
    {Message::careersHeading, "Careers in {}, the last played first:"},
    {Message::careersColumns, "CAREER\tDRIVER\tMONEY\tCAR\tTITLES\tPLAYED"},
    {Message::careersFinished, "finished"},
    {Message::continueNone, "kiihdytys: no career is kept; a new one starts"},
    {Message::continueNoSuch, "kiihdytys: no career {} is kept; a new one starts"},
    {Message::continueFinished,
     "kiihdytys: the career {} is finished (both titles held); a new one starts"},
    {Message::continueHeld,
     "kiihdytys: the career {} is being played by another game; a new one starts"},
    {Message::continueHeldRenamed,
     "kiihdytys: the career {} is being played by another game; it is kept under a new name"},
    {Message::windowPaused, "paused"},
    {Message::pauseHint, "any key goes on"},
    {Message::soundOff, "sound off"},
    {Message::soundOn, "sound on"},
    {Message::pictureSaved, "picture saved: {}"},
    {Message::pictureFailed, "the picture could not be saved"},
    {Message::pictureFailedWhy, "kiihdytys: the picture could not be saved: {}"},
    {Message::noDisplay, "kiihdytys: cannot open the display: {}"},
    {Message::unknownReason, "unknown reason"},
    {Message::noWindowDriver, "no video driver that shows windows (is DISPLAY unset?)"},
    {Message::recordingPlays, "kiihdytys - recording"},
    {Message::recordingEnded, "kiihdytys - the recording has ended"},
    {Message::recordingNotKept, "kiihdytys: the recording is not kept ({})"},
    {Message::settingsUnreadable, "kiihdytys: cannot read {} ({}); using the default settings"},
    {Message::settingsBad, "kiihdytys: {}: {}; using the default settings"},
    {Message::settingsNotSaved, "kiihdytys: cannot save the settings in {}: {}"},
    {Message::settingsLine, "line {}: {}"},
    {Message::settingsNoBracket, "a section needs its closing ]"},
    {Message::settingsNoEquals, "expected NAME = VALUE"},
    {Message::settingsNotBool, "expected true or false, not '{}'"},
    {Message::settingsSideBad, "expected 0 or {} to {}, not '{}'"},
    {Message::settingsHalfSize, "width and height must both be 0 or both be set"},
    {Message::notRegularFile, "not a regular file"},
    {Message::largerThan, "larger than {}"},
    {Message::stepCreating, "creating a file"},
    {Message::stepWriting, "writing"},
    {Message::stepRenaming, "renaming"},
    {Message::stepFlushing, "flushing the folder"},
    {Message::stepNaming, "naming the career's file"},
    {Message::stepKeepingOld, "keeping the last one"},
    {Message::careerNotKept,
     "kiihdytys: cannot keep the career in {} ({}: {}); it goes on in memory only"},
    {Message::careerSetAside, "kiihdytys: {}: {}; set aside as {}"},
    {Message::careerNotSetAside, "kiihdytys: {}: {}; cannot set it aside ({})"},
    {Message::careerPassedOver, "kiihdytys: {}: {}; passed over"},
    {Message::careerNotReadNow, "kiihdytys: {} cannot be read now ({}); left as it is"},
    {Message::careerForLater, "kiihdytys: {}: {}; left for the later version"},
}};
// With both assertions an index means the same message in either table, which lets pattern()
// switch tables by language and keep one way of indexing.
static_assert(in_order(kEnglish));

// A missing variable comes as null and one set to nothing as an empty string; both count as not
// set. The null test comes first so that && skips the read through the pointer.
bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

// Takes the variables' values, each of which may be null, and reads no environment itself, so the
// same arguments give the same language.
Language language_of_locale(const char* lcAll, const char* lcMessages, const char* lang) {
  // POSIX gives the variables this order. The first one set decides alone, Finnish or not:
  // LC_ALL=C with LANG=fi_FI.UTF-8 gives English, because LANG is not looked at. An empty LC_ALL
  // is passed over, so with LC_MESSAGES unset the same LANG gives Finnish. The literal at the end
  // keeps the pointer from being null, from which no string_view can be built.
  const char* locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  // "fi", "fi_FI.UTF-8", "fi@euro"; not "fil" (Filipino).
  const std::string_view name(locale);
  // starts_with has made sure of two characters, and the size test comes before name[2], so a bare
  // fi is not read past its end. In fi_FI.UTF-8 the third character is a separator and the name is
  // accepted; in fil_PH it is a letter and it is not. Case matters: FI_fi gives English.
  const bool finnish = name.starts_with("fi") &&
                       (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
  return finnish ? Language::finnish : Language::english;
}

// getenv returns null for an absent variable, which is passed on as it is. The environment is read
// anew on each call; main.cpp calls once and gives the answer to its Messages object.
Language language_from_environment() {
  return language_of_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Returns the text with its {} still unfilled. The view points into a literal, so a caller may
// keep it.
std::string_view pattern(Message m, Language language) {
  const Table& table = language == Language::finnish ? kFinnish : kEnglish;
  // This indexing checks no bounds, so m has to be a real enumerator below kMessageCount; for
  // those, in_order has proved that the row found here carries m.
  return table[static_cast<std::size_t>(m)].text;
}

// The values are views, so the strings behind them must outlive the call. A temporary in the
// argument list does: main.cpp passes settingsFile->string(), which lasts until the end of the
// full expression.
std::string Messages::say(Message m, std::initializer_list<std::string_view> values) const {
  return platform::fill_in(pattern(m, language_), values);
}

}  // namespace kiihdytys::app

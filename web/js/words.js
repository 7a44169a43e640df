// The page's own words, one table a language: its labels, buttons, key help and notices, in
// Finnish for a browser whose first preferred language is Finnish, in English otherwise. The
// language is chosen once, as the page loads. The game's own screens are never translated.
"use strict";

Kiihdytys.words = (function () {
  const tables = {
    fi: {
      loading: "Ladataan peliä…",
      keys:
        "Nuolet liikuttavat · välilyönti valitsee · Esc lopettaa tallissa · " +
        "pitkä kisa: ↓ lujempaa, ↑ hiljempaa, ← → ohjaa, F1 torvi · " +
        "F11 koko näyttö · Ctrl+M äänet · Pause tauko",
      soundOn: "Äänet päällä",
      soundOff: "Äänet pois",
      quit: "Peli päättyi.",
      won: "Peli on läpäisty. Onneksi olkoon!",
      again: "Pelaa uudelleen",
      continue: "Jatka uraa",
      failed: "Peli pysähtyi virheeseen. Lataa sivu uudelleen.",
      paused: "tauko",
      pauseHint: "mikä tahansa näppäin jatkaa",
      fullScreen: "Koko näyttö",
      fullScreenKey: "Koko näyttö (F11)",
      controls: "Ohjaimet",
      up: "Ylös",
      down: "Alas",
      left: "Vasen",
      right: "Oikea",
      space: "Välilyönti",
      horn: "torvi",
      hornKey: "F1, torvi",
      name: "Nimi",
      guide: "Ohje",
      guideTitle: "Ohje: pelin ruudut englanniksi",
      guideText: "Ruudulla",
      guideMeaning: "Merkitys",
      guideKeys: "Näppäimet: ",
      saveRun: "Tallenna ajo",
      playRun: "Toista ajo",
      playEnded: "Tallenne loppui.",
      playTooLarge: "tiedosto on liian suuri",
      playUnreadable: "tiedostoa ei voi lukea",
    },
    en: {
      loading: "Loading the game…",
      keys:
        "Arrows move · Space chooses · Esc quits in the garage · " +
        "long race: ↓ faster, ↑ slower, ← → steer, F1 horn · " +
        "F11 full screen · Ctrl+M sound · Pause pauses",
      soundOn: "Sound on",
      soundOff: "Sound off",
      quit: "The game is over.",
      won: "You have won the game. Congratulations!",
      again: "Play again",
      continue: "Continue the career",
      failed: "The game stopped on an error. Reload the page.",
      paused: "paused",
      pauseHint: "any key goes on",
      fullScreen: "Full screen",
      fullScreenKey: "Full screen (F11)",
      controls: "Controls",
      up: "Up",
      down: "Down",
      left: "Left",
      right: "Right",
      space: "Space",
      horn: "horn",
      hornKey: "F1, horn",
      name: "Name",
      guide: "Guide",
      guideTitle: "Guide to the screens",
      guideText: "On the screen",
      guideMeaning: "What it means",
      guideKeys: "Keys: ",
      saveRun: "Save the run",
      playRun: "Play a run",
      playEnded: "The recording has ended.",
      playTooLarge: "the file is too large",
      playUnreadable: "the file cannot be read",
    },
  };

  // "fi", "fi-FI": Finnish; anything else (also "fil"), or nothing: English.
  function languageOf(languages) {
    const first = String((languages && languages[0]) || "").toLowerCase();
    return first === "fi" || first.startsWith("fi-") ? "fi" : "en";
  }

  const language = languageOf(
    navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language],
  );
  const table = tables[language];

  // Every element marked data-words="NAME" shows the word NAME; data-words-label names its
  // accessible name (a control that shows a sign), data-words-title its tooltip.
  function apply() {
    document.documentElement.lang = language;
    for (const e of document.querySelectorAll("[data-words]")) {
      e.textContent = table[e.dataset.words];
    }
    for (const e of document.querySelectorAll("[data-words-label]")) {
      e.setAttribute("aria-label", table[e.dataset.wordsLabel]);
    }
    for (const e of document.querySelectorAll("[data-words-title]")) {
      e.title = table[e.dataset.wordsTitle];
    }
  }
  apply();

  return { language, tables, languageOf, say: (name) => table[name] };
})();

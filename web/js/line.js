// The name line on a touch device: while the game reads a line, the page's own text field
// takes the focus so that the phone opens its keyboard. What is typed there goes to the game as
// typed keys (ä, ö and å too), a deletion as Backspace, and Enter (the keyboard's Done or Go)
// as Enter; the field lets go of the focus when the game has read the line. With a keyboard
// the keys reach the game directly (keys.js) and the field stays empty. On a desktop without
// the controls nothing of this happens.
"use strict";

Kiihdytys.line = (function () {
  const k = Kiihdytys;
  let field = null;
  let reading = false;
  // What the field held when the game was last told: the game's line is the same.
  let told = "";

  function tell(value) {
    let same = 0;
    while (same < told.length && same < value.length && told[same] === value[same]) same++;
    for (let i = same; i < told.length; i++) {
      k.keys.press("Backspace", "line");
      k.keys.release("line");
    }
    // One code point at a time: "ä" is one key.
    for (const ch of Array.from(value.slice(same))) {
      k.keys.press(ch, "line");
      k.keys.release("line");
    }
    told = value;
  }

  // A phone opens its keyboard for a focus given in answer to a touch (`touched`); the field
  // may hold the focus already from the start of the line, without the keyboard, so it lets
  // go first.
  function focus(touched = false) {
    if (!field || !reading) return;
    if (touched && document.activeElement === field) field.blur();
    field.focus({ preventScroll: true });
  }

  // The game starts (true) or ends (false) reading a line.
  function setReading(on) {
    reading = on;
    if (!field) return;
    if (on) {
      if (k.controls.shown()) focus();
    } else {
      field.blur();
      field.value = "";
      told = "";
    }
  }

  function open() {
    field = document.getElementById("line");
    if (!field) return;
    field.addEventListener("input", () => {
      if (reading) tell(field.value);
    });
    // A keyboard's Backspace reaches the game as a key (keys.js) and takes nothing from the
    // field: the field loses the same character, so that the two stay alike.
    field.addEventListener("keydown", (e) => {
      if (e.key === "Backspace" && !e.isComposing) {
        const chars = Array.from(told);
        chars.pop();
        told = chars.join("");
        field.value = told;
      }
    });
  }

  return { open, focus, setReading, reading: () => reading };
})();

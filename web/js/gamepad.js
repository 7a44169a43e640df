// Game pads through the browser's Gamepad API, mapped as on the desktop: the d-pad and the left
// stick are the arrows, A and Start Space, B Esc, X F1 (the horn). The API has no events for
// buttons, so the pads are looked at when the game takes its keys (at its wait points), and
// every 16 ms while an idle game waits with a pad connected. Each control goes down and up like
// a key (keys.js), so a held one repeats through the game's typematic.
"use strict";

Kiihdytys.pad = (function () {
  const k = Kiihdytys;
  // Buttons of the standard layout, by index.
  const kButtons = new Map([
    [12, "ArrowUp"],
    [13, "ArrowDown"],
    [14, "ArrowLeft"],
    [15, "ArrowRight"],
    [0, " "], // A
    [9, " "], // Start
    [1, "Escape"], // B
    [2, "F1"], // X
  ]);
  const kLookMs = 16;
  // The stick counts as pushed beyond `push` of its travel, and as back once inside `back`: in
  // between it stays as it was, so a stick held at the edge does not flicker. The game sets
  // them (the desktop's figures) at its start.
  let push = 0.5;
  let back = 0.3;
  // By the pad's index: the buttons held, and the arrow each stick axis holds (-1, 0 or 1).
  const pads = new Map();
  let timer = 0;

  function setDeadZone(pushed, released) {
    push = pushed;
    back = released;
  }

  function change(source, key, down) {
    if (down) k.keys.press(key, source);
    else k.keys.release(source);
  }

  function axis(pad, name, value, less, more) {
    let now = pad[name];
    if (value <= -push) now = -1;
    else if (value >= push) now = 1;
    else if (value > -back && value < back) now = 0;
    if (now === pad[name]) return;
    const source = pad.source + name;
    if (pad[name] !== 0) change(source, "", false);
    pad[name] = now;
    if (now !== 0) change(source, now < 0 ? less : more, true);
  }

  function letGo(pad) {
    for (const i of pad.buttons) change(pad.source + i, "", false);
    if (pad.x !== 0) change(pad.source + "x", "", false);
    if (pad.y !== 0) change(pad.source + "y", "", false);
  }

  // Looks at every pad once: what changed since the last look goes into the key queue.
  function look() {
    let list = [];
    try {
      list = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    } catch (e) {
      // not allowed here
    }
    const seen = new Set();
    for (const gp of list) {
      if (!gp || !gp.connected) continue;
      seen.add(gp.index);
      let pad = pads.get(gp.index);
      if (!pad) {
        pad = { source: "pad" + gp.index + ":", buttons: new Set(), x: 0, y: 0 };
        pads.set(gp.index, pad);
      }
      for (const [i, key] of kButtons) {
        const b = gp.buttons[i];
        const down = !!b && (typeof b === "object" ? b.pressed : b > 0.5);
        if (down === pad.buttons.has(i)) continue;
        if (down) pad.buttons.add(i);
        else pad.buttons.delete(i);
        change(pad.source + i, key, down);
      }
      axis(pad, "x", gp.axes[0] || 0, "ArrowLeft", "ArrowRight");
      axis(pad, "y", gp.axes[1] || 0, "ArrowUp", "ArrowDown");
    }
    // A pad gone lets go of what it held.
    for (const [index, pad] of pads) {
      if (seen.has(index)) continue;
      letGo(pad);
      pads.delete(index);
    }
  }

  // While an idle game waits (page.js's sleep): with a pad connected, looks every 16 ms, and
  // a press ends the wait as a key does.
  function watch(on) {
    clearInterval(timer);
    timer = 0;
    if (on && pads.size > 0) timer = setInterval(look, kLookMs);
  }

  return { look, watch, setDeadZone };
})();

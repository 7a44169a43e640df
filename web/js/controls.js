// The on-screen controls for touch devices: a d-pad and the buttons Esc, F1, Enter and Space,
// each the key it names (its data-key is the key value a keyboard gives), pressed and released
// through keys.js, so that a held control repeats through the game's typematic exactly as a
// held key. Several fingers at once each count; a thumb may slide from arrow to arrow. A tap on the screen itself is Space (while the
// game reads a line, it opens the phone's keyboard instead: line.js). Shown on a device with a
// coarse pointer or from the first touch, unless switched off with the page's button; the
// choice is kept.
"use strict";

Kiihdytys.controls = (function () {
  const k = Kiihdytys;
  const kSetting = "kiihdytys.controls";
  // The pointers down on a control: pointerId -> the button.
  const held = new Map();
  let toggle = null;

  function shown() {
    return document.documentElement.dataset.controls === "on";
  }

  function show(on) {
    document.documentElement.dataset.controls = on ? "on" : "off";
    if (toggle) toggle.setAttribute("aria-pressed", on ? "true" : "false");
  }

  // How many pointers hold this button down.
  function holders(button) {
    let n = 0;
    for (const b of held.values()) if (b === button) n++;
    return n;
  }

  function down(button, e) {
    e.preventDefault();
    if (held.has(e.pointerId)) return;
    // The pointer stays the button's until it is lifted, even if it slides off.
    try {
      button.setPointerCapture(e.pointerId);
    } catch (error) {
      // a pointer already gone
    }
    held.set(e.pointerId, button);
    if (holders(button) > 1) return;
    button.classList.add("pressed");
    k.keys.press(button.dataset.key, "control:" + button.dataset.key);
  }

  function letGo(button) {
    if (holders(button) > 0) return;
    button.classList.remove("pressed");
    k.keys.release("control:" + button.dataset.key);
  }

  function up(e) {
    const button = held.get(e.pointerId);
    if (!button) return;
    held.delete(e.pointerId);
    letGo(button);
  }

  // A thumb sliding over the d-pad from one arrow onto another lets go of the first and
  // presses the second, as a rocking thumb does on a pad; off the arrows it keeps what it had.
  function slide(e) {
    const from = held.get(e.pointerId);
    if (!from || !from.closest("#dpad")) return;
    const under = document.elementFromPoint(e.clientX, e.clientY);
    const to = under && under.closest("#dpad button[data-key]");
    if (!to || to === from) return;
    held.set(e.pointerId, to);
    letGo(from);
    if (holders(to) > 1) return;
    to.classList.add("pressed");
    k.keys.press(to.dataset.key, "control:" + to.dataset.key);
  }

  function bindScreen(canvas) {
    const taps = new Set();
    canvas.addEventListener("pointerdown", (e) => {
      if (e.pointerType === "mouse") return;
      e.preventDefault();
      if (k.line.reading()) {
        k.line.focus(true);
        return;
      }
      taps.add(e.pointerId);
      k.keys.press(" ", "tap:" + e.pointerId);
    });
    const lift = (e) => {
      if (!taps.delete(e.pointerId)) return;
      k.keys.release("tap:" + e.pointerId);
    };
    canvas.addEventListener("pointerup", lift);
    canvas.addEventListener("pointercancel", lift);
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  function open() {
    for (const button of document.querySelectorAll(".controls button[data-key]")) {
      button.addEventListener("pointerdown", (e) => down(button, e));
      button.addEventListener("contextmenu", (e) => e.preventDefault());
    }
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
      window.addEventListener(type, up);
    }
    window.addEventListener("pointermove", slide);
    bindScreen(document.getElementById("screen"));

    toggle = document.getElementById("controls");
    show(shown());
    // A touch on a device that did not say it had touch: the controls come, unless the player
    // has chosen.
    window.addEventListener("pointerdown", (e) => {
      if (e.pointerType === "touch" && !shown() && !k.storage.setting(kSetting)) show(true);
    });
    if (toggle) {
      toggle.addEventListener("mousedown", (e) => e.preventDefault());
      toggle.addEventListener("click", () => {
        show(!shown());
        k.storage.setSetting(kSetting, shown() ? "on" : "off");
        toggle.blur();
      });
    }
  }

  // Laid out before the game has loaded, so the screen does not jump when it starts.
  const kept = k.storage.setting(kSetting);
  show(kept ? kept === "on" : matchMedia("(pointer: coarse)").matches);

  return { open, shown };
})();

// The game's keys from the page: the keyboard's presses and releases wait in one queue, in
// order, until the game looks at a wait point (take()). Every other source of keys on the page
// goes through press() and release() here, so that the game's own typematic repeats them
// exactly as a held key. The page's own shortcuts (Alt+Enter and F11 full screen, Ctrl+M the
// sound, Pause and the key that ends it) never reach the game.
"use strict";

Kiihdytys.keys = (function () {
  const k = Kiihdytys;
  // What a queued event is; the game reads the same numbers.
  const kPressed = 0;
  const kReleased = 1;
  const kAllReleased = 2;
  // Presses beyond this many unread are dropped (the game's own buffer is smaller still).
  const kQueueLimit = 64;
  // Queued events: [what, key value, modifiers (Alt 1, Ctrl 2, Meta 4), source number].
  const queue = [];
  // The key values the game knows by name (from the game itself, at open()): their presses are
  // the game's, not the browser's.
  let named = new Set();
  // Each source of presses (a physical key, a control, a pad's button) gets a small number, so
  // that its release finds its press.
  const ids = new Map();
  // Keys that only change the next key: pressed alone, they do not end a pause.
  const kModifiers = new Set([
    "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock",
  ]);

  function idOf(source) {
    if (!ids.has(source)) ids.set(source, ids.size);
    return ids.get(source);
  }

  // A press of the key with value `key` (as a keyboard event names it) from `source`. While
  // the page is paused (the Pause key) a press goes on instead, as the keyboard's next key does.
  function press(key, source, modifiers = 0) {
    k.sound.start();
    if (k.paused) {
      k.page.unpause();
      return;
    }
    if (queue.length < kQueueLimit) queue.push([kPressed, key, modifiers, idOf(source)]);
    if (k.wake) k.wake();
  }

  function release(source) {
    queue.push([kReleased, "", 0, idOf(source)]);
  }

  function onKeyDown(e) {
    k.sound.start();
    // A phone's keyboard composing in the name line's field: line.js reads what it writes.
    if (e.target && e.target.id === "line" && (e.isComposing || e.keyCode === 229)) return;
    if ((e.key === "Enter" && e.altKey) || e.key === "F11") {
      e.preventDefault();
      if (!e.repeat) k.page.toggleFullscreen();
      return;
    }
    if (e.ctrlKey && !e.altKey && (e.key === "m" || e.key === "M")) {
      e.preventDefault();
      if (!e.repeat) k.page.toggleMuted();
      return;
    }
    if (e.key === "Pause") {
      e.preventDefault();
      if (!e.repeat) k.page.pause();
      return;
    }
    // The next key after Pause goes on, and is not the game's; a modifier alone is not a key.
    if (k.paused) {
      e.preventDefault();
      if (!e.repeat && !kModifiers.has(e.key)) k.page.unpause();
      return;
    }
    const typed = Array.from(e.key).length === 1 && !e.metaKey && !(e.ctrlKey && !e.altKey);
    if (named.has(e.key) || typed) e.preventDefault();
    // The browser's own repeats are left out: the game's keyboard makes its own.
    if (e.repeat) return;
    const modifiers = (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0);
    press(e.key, "key:" + (e.code || e.key), modifiers);
  }

  function open(keyNames) {
    named = new Set(keyNames);
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", (e) => release("key:" + (e.code || e.key)));
    // The page losing the keyboard lets go of every key.
    window.addEventListener("blur", () => queue.push([kAllReleased, "", 0, 0]));
  }

  // The oldest waiting event, or null.
  function take() {
    return queue.length ? queue.shift() : null;
  }

  return {
    open,
    press,
    release,
    take,
    drop: () => (queue.length = 0),
    waiting: () => queue.length > 0,
  };
})();

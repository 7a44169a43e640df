// The page's own parts and the namespace the other scripts fill: window.Kiihdytys holds the
// page's state, one part per file (screen.js presents the pictures, sound.js plays the tones,
// keys.js gathers the key presses, storage.js keeps the careers and settings in the tab,
// controls.js the on-screen controls, line.js the name line's field, gamepad.js the pads). This
// file holds what belongs to the page as a whole: the Module the game's build reads, the pauses
// the game hands the page, the mute and full-screen switches, a hidden tab, the screen kept
// awake during a race, and the notices (ended, "Jatka uraa", a race that leaving would lose).
"use strict";

const Kiihdytys = (window.Kiihdytys = {
  hidden: document.hidden,
  // The game has asked for input for the first time: the title screen is up with its next
  // picture.
  waiting: false,
  // Where the page's processor time goes: pauses, and the time the game ran between them; the
  // pictures put up, and when the last one was.
  stats: { pauses: 0, runMs: 0, resumedAt: performance.now(), pictures: 0, lastPictureMs: 0 },
  // Resolves an idle pause early when a key comes (sleep).
  wake: null,
  // The Pause key holds the game until the next key, which the game does not get.
  paused: false,
  // The port's notice over the picture (sound off, sound on) and when it ends
  // (performance.now()).
  notice: { text: "", until: 0 },
});

// The game's build reads its settings here; an abort shows the page's error line.
var Module = {
  onAbort() {
    document.body.dataset.state = "failed";
    document.getElementById("loading").hidden = true;
    document.getElementById("failed").hidden = false;
  },
};
// Tests read the page's figures through the game's Module as well.
Module.kiihdytys = Kiihdytys;

// Connects the page's parts; the game calls it once, at its start.
Kiihdytys.open = function (keyNames) {
  const k = Kiihdytys;
  k.screen.open();
  k.page.open();
  k.keys.open(keyNames);
  k.controls.open();
  k.line.open();
};

// Hands the page control for ms milliseconds; with wakeOnKey, a key press (or one already
// waiting) ends the pause at once.
Kiihdytys.sleep = async function (ms, wakeOnKey) {
  const k = Kiihdytys;
  const now = performance.now();
  k.stats.pauses++;
  k.stats.runMs += now - k.stats.resumedAt;
  await new Promise((resolve) => {
    if (wakeOnKey && k.keys.waiting()) {
      resolve();
      return;
    }
    const timer = setTimeout(() => {
      k.wake = null;
      k.pad.watch(false);
      resolve();
    }, ms);
    if (wakeOnKey) {
      k.wake = () => {
        k.wake = null;
        k.pad.watch(false);
        clearTimeout(timer);
        resolve();
      };
      k.pad.watch(true);
    }
  });
  k.stats.resumedAt = performance.now();
};

Kiihdytys.page = (function () {
  const k = Kiihdytys;
  let muteButton = null;
  // The screen's wake lock while a race runs, where the browser has one.
  let wakeLock = null;
  let racing = false;

  // The sound off and on (the page's button, Ctrl+M), kept for the next visit. The game's tones
  // go on as before, only unheard, so its pace stays the same.
  function setMuted(muted) {
    k.sound.setMuted(muted);
    k.storage.setSetting("kiihdytys.muted", muted ? "1" : "0");
    if (muteButton) {
      muteButton.setAttribute("aria-pressed", muted ? "true" : "false");
      muteButton.textContent = k.words.say(muted ? "soundOff" : "soundOn");
    }
  }

  // A notice over the picture for two seconds; the game draws it at its next look.
  const kNoticeMs = 2000;
  function say(text) {
    k.notice = { text, until: performance.now() + kNoticeMs };
    if (k.wake) k.wake();
  }

  // What is over the picture now: the notice while it lasts, and the pause mark.
  function notices() {
    const line = performance.now() < k.notice.until ? k.notice.text : "";
    return {
      line,
      pauseMark: k.paused ? k.words.say("paused").toUpperCase() : "",
      pauseHint: k.paused ? k.words.say("pauseHint") : "",
    };
  }

  function toggleMuted() {
    setMuted(!k.sound.muted());
    say(k.words.say(k.sound.muted() ? "soundOff" : "soundOn"));
  }

  // Pause: the game stands at its next look, with the mark over its picture, until a key.
  function pause() {
    k.paused = true;
    k.sound.hush();
    if (k.wake) k.wake();
  }

  function unpause() {
    k.paused = false;
    if (k.wake) k.wake();
  }

  function toggleFullscreen() {
    try {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        const p = document.documentElement.requestFullscreen();
        if (p) p.catch(() => {});
      }
    } catch (e) {
      // no full screen here
    }
  }

  function open() {
    muteButton = document.getElementById("mute");
    setMuted(k.storage.setting("kiihdytys.muted") === "1");
    if (muteButton) {
      // The button never takes the keyboard's focus, so Space stays the game's.
      muteButton.addEventListener("mousedown", (e) => e.preventDefault());
      muteButton.addEventListener("click", () => {
        k.sound.start();
        toggleMuted();
        muteButton.blur();
      });
    }
    // The first touch or click unlocks the sound, as the first key does.
    for (const type of ["pointerdown", "pointerup"]) {
      window.addEventListener(type, () => k.sound.start());
    }
    const fullscreenButton = document.getElementById("fullscreen");
    if (fullscreenButton) {
      if (!document.fullscreenEnabled) fullscreenButton.hidden = true;
      fullscreenButton.addEventListener("mousedown", (e) => e.preventDefault());
      fullscreenButton.addEventListener("click", () => {
        toggleFullscreen();
        fullscreenButton.blur();
      });
    }
    // A hidden tab: the game stands at its next look, and what sounds or is to sound goes
    // quiet.
    const title = document.title;
    document.addEventListener("visibilitychange", () => {
      k.hidden = document.hidden;
      document.title = k.hidden ? title + " - " + k.words.say("paused") : title;
      if (k.hidden) k.sound.hush();
      // The browser lets go of a wake lock when the tab is hidden; a race shown again takes
      // one anew.
      else keepAwake();
    });
  }

  // The game has ended, won or not: the page says so instead of leaving a frozen picture.
  function ended(won) {
    document.body.dataset.state = "ended";
    document.getElementById(won ? "won" : "quit").hidden = false;
    document.getElementById("ended").hidden = false;
  }

  function showContinue(shown) {
    const b = document.getElementById("continue");
    if (b) b.hidden = !shown;
  }

  // One line for the player under the screen, in place of the key help: a career set aside, the
  // storage full, another tab playing the career.
  function warning(line) {
    const w = document.getElementById("warning");
    const keys = document.getElementById("keys");
    if (!w) return;
    w.textContent = line;
    w.title = line;
    w.hidden = false;
    if (keys) keys.hidden = true;
  }

  function keepAwake() {
    if (!racing) {
      if (wakeLock) wakeLock.release().catch(() => {});
      wakeLock = null;
      return;
    }
    if ((wakeLock && !wakeLock.released) || !navigator.wakeLock || document.hidden) return;
    navigator.wakeLock.request("screen").then(
      (lock) => {
        wakeLock = lock;
        if (!racing) keepAwake();
      },
      () => {},
    );
  }

  function raceUnderway(underway) {
    document.body.dataset.race = underway ? "on" : "";
    racing = underway;
    keepAwake();
  }

  function asksToContinue() {
    return new URLSearchParams(location.search).has("continue");
  }

  // Leaving in the middle of a race loses it: the page asks first.
  window.addEventListener("beforeunload", (e) => {
    if (document.body.dataset.race === "on") {
      e.preventDefault();
      e.returnValue = "";
    }
  });

  // Once visited, the page plays without a network (sw.js).
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  return {
    open,
    ended,
    showContinue,
    raceUnderway,
    warning,
    asksToContinue,
    toggleMuted,
    toggleFullscreen,
    pause,
    unpause,
    notices,
  };
})();

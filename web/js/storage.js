// The tab's storage (localStorage): the kept careers under their keys, and the page's own
// settings. A storage that throws (full, or turned off) counts as refusing; nothing here ever
// throws at the game.
"use strict";

Kiihdytys.storage = (function () {
  function get(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  function set(key, value) {
    try {
      window.localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  function remove(key) {
    try {
      window.localStorage.removeItem(key);
    } catch (e) {
      // refused: nothing to do
    }
  }

  function keys() {
    const names = [];
    try {
      for (let i = 0; i < window.localStorage.length; ++i) names.push(window.localStorage.key(i));
    } catch (e) {
      // refused: what was listed so far
    }
    return names;
  }

  // A lock shared by the page's tabs, held while this tab lives: resolves true, or false when
  // another tab holds it. Without locks in the browser (or when they fail) every tab may go on.
  function hold(name) {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks
        .request(name, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          // Held until the tab goes.
          return lock === null ? undefined : new Promise(() => {});
        })
        .catch(() => resolve(true));
    });
  }

  return { get, set, remove, keys, hold, setting: get, setSetting: set };
})();

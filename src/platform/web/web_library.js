// The functions the game's C++ calls on the page (declared in web_imports.h), linked into the
// game's build with --js-library. Each only moves values between the game's memory and the
// page's scripts (web/js/), which do the work. The browser runs the page only while the game is
// paused at a wait point, so whatever the page reads of the game's memory is a picture from a
// wait point.
"use strict";

mergeInto(LibraryManager.library, {
  // The names of the keys the game knows (one a line): the page keeps their presses from the
  // browser.
  web_open: function (keyNames) {
    Kiihdytys.open(UTF8ToString(keyNames).split("\n"));
  },

  // Nobody is looking, or the Pause key holds the game.
  web_hidden: function () {
    return Kiihdytys.hidden || Kiihdytys.paused ? 1 : 0;
  },

  // The port's notices over the picture: which 0 the notice line, 1 the pause mark, 2 under it
  // what ends the pause; into buffer as UTF-8, an empty string when there is none.
  web_notice: function (which, buffer, size) {
    const n = Kiihdytys.page.notices();
    stringToUTF8([n.line, n.pauseMark, n.pauseHint][which] || "", buffer, size);
  },

  // The oldest waiting key event: its key value into buffer, and as the result its modifiers,
  // what it was (shifted by 4) and its source's number (shifted by 8); -1 when none waits.
  web_take_key: function (buffer, size) {
    const e = Kiihdytys.keys.take();
    if (!e) return -1;
    stringToUTF8(e[1], buffer, size);
    return e[2] | (e[0] << 4) | (e[3] << 8);
  },

  // Looks at the game pads: what changed waits with the keys.
  web_look_at_pads: function () {
    Kiihdytys.pad.look();
  },

  // The stick's two edges, as fractions of its travel.
  web_pad_dead_zone: function (push, back) {
    Kiihdytys.pad.setDeadZone(push, back);
  },

  // The game starts or ends reading a line.
  web_reading_line: function (reading) {
    Kiihdytys.line.setReading(reading !== 0);
  },

  web_drop_keys: function () {
    Kiihdytys.keys.drop();
  },

  // Hands the page control for ms milliseconds; with wakeOnKey, a key press (or one already
  // waiting) ends the pause at once. (Asynchronous: listed in ASYNCIFY_IMPORTS.)
  web_sleep: function (ms, wakeOnKey) {
    return Asyncify.handleAsync(() => Kiihdytys.sleep(ms, wakeOnKey !== 0));
  },

  // A picture at rgba (640x200, four bytes a pixel) to show, of which the rows firstRow up to
  // endRow changed. The view is made when the picture goes up, as a grown memory moves the
  // bytes.
  web_frame: function (rgba, firstRow, endRow) {
    const size = Kiihdytys.screen.width * Kiihdytys.screen.height * 4;
    Kiihdytys.screen.frame(() => new Uint8ClampedArray(HEAPU8.buffer, rgba, size), firstRow, endRow);
  },

  web_waiting: function () {
    Kiihdytys.waiting = true;
  },

  web_tone: function (aheadMs, startMs, freqHz, lengthMs) {
    Kiihdytys.sound.tone(aheadMs, startMs, freqHz, lengthMs);
  },

  web_ended: function (won) {
    Kiihdytys.page.ended(won !== 0);
  },

  // A stored value as a string the caller frees, or 0 when there is none. Past 1 MiB it is cut
  // just beyond, so that the game sees it is too large without a copy of all of it.
  web_storage_get__deps: ["malloc"],
  web_storage_get: function (key) {
    const kLongest = 1 << 20;
    let v = Kiihdytys.storage.get(UTF8ToString(key));
    if (v === null) return 0;
    if (v.length > kLongest) v = v.substring(0, kLongest + 1);
    const size = lengthBytesUTF8(v) + 1;
    const p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
  },

  web_storage_set: function (key, value) {
    return Kiihdytys.storage.set(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0;
  },

  web_storage_remove: function (key) {
    Kiihdytys.storage.remove(UTF8ToString(key));
  },

  // The keys, one a line, as a string the caller frees.
  web_storage_keys__deps: ["malloc"],
  web_storage_keys: function () {
    const v = Kiihdytys.storage.keys().join("\n");
    const size = lengthBytesUTF8(v) + 1;
    const p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
  },

  web_asks_to_continue: function () {
    return Kiihdytys.page.asksToContinue() ? 1 : 0;
  },

  web_show_continue: function (shown) {
    Kiihdytys.page.showContinue(shown !== 0);
  },

  web_race_underway: function (underway) {
    Kiihdytys.page.raceUnderway(underway !== 0);
  },

  web_warning: function (line) {
    Kiihdytys.page.warning(UTF8ToString(line));
  },

  // (Asynchronous: listed in ASYNCIFY_IMPORTS.)
  web_hold: function (name) {
    return Asyncify.handleAsync(async () => ((await Kiihdytys.storage.hold(UTF8ToString(name))) ? 1 : 0));
  },

  web_finnish: function () {
    return Kiihdytys.words.language === "fi" ? 1 : 0;
  },

  web_recording_append: function (text) {
    Kiihdytys.recording.append(UTF8ToString(text));
  },

  // "NAME\nTEXT" as a string the caller frees, or 0 when the page has none to play.
  web_recording_to_play__deps: ["malloc"],
  web_recording_to_play: function () {
    const r = Kiihdytys.recording.toPlay();
    if (r === null) return 0;
    const v = r.name.replace(/\n/g, " ") + "\n" + r.text;
    const size = lengthBytesUTF8(v) + 1;
    const p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
  },

  web_playback_ended: function (fault) {
    Kiihdytys.recording.playEnded(UTF8ToString(fault));
  },

  // The game's screen now running, by its id: the guide beside the canvas follows it.
  web_screen: function (id) {
    Kiihdytys.guide.screen(UTF8ToString(id));
  },
});

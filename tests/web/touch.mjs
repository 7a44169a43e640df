// The game's page on a phone and with a game pad, in headless Chromium.
//
//   node touch.mjs SITE_DIR [--measure]
//   node touch.mjs SITE_DIR --phone-shot FILE.png
//
// Serves SITE_DIR (the browser build) and opens it with touch at 390x844 (upright) and 844x390
// (sideways), device scale 3. In both it checks the on-screen controls (visible, at least
// 44 CSS px, clear of the screen and of each other, inside the window), the screen's size and
// that the page does not scroll. Upright it then plays by touch alone: the name typed through
// the page's text field as a phone's keyboard writes it, Enter, the dealership and the Fiat
// bought, Down and Space pressed with two fingers at once to the ladder, the last driver, and a
// short race played with taps on the screen, back to the garage and Esc, the canvas compared on
// the way with the replay tool's pictures of the same keys. A held Down moves the dealership's
// cursor on by the game's key repeat and stops at its release. A stand-in game pad (the page's
// navigator.getGamepads replaced) moves the garage marker with its d-pad, buys with A, repeats
// a held d-pad, and its stick keeps its two edges. The manifest is checked for what makes the
// page installable. With --measure it reports the time from a tap and from a key to the changed
// picture (median of 20 each), the renderer's processor use idling in the garage with the
// controls shown, and leaves a phone screenshot in ./web_touch_test/phone.png.
// With --phone-shot it only writes the README's picture of the page on a phone, upright, in
// the garage of a new career. Exit status 0 when every check passed, 1 when one failed.

import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { chromium } from "playwright-core";
import {
  cpuSeconds,
  expectPicture as expectGolden,
  fail,
  findChromium,
  finish,
  freshFolder,
  kChromiumArgs,
  kPictureTimeoutMs,
  ok,
  shootScreen,
} from "./page_check.mjs";
import { serve } from "./serve.mjs";

const args = process.argv.slice(2);
const measure = args.includes("--measure");
const shotAt = args.indexOf("--phone-shot");
const phoneShot = shotAt >= 0 ? args[shotAt + 1] : null;
const site = args.find((a, i) => !a.startsWith("--") && (shotAt < 0 || i !== shotAt + 1));
if (!site || (shotAt >= 0 && !phoneShot)) {
  console.error("usage: node touch.mjs SITE_DIR [--measure | --phone-shot FILE.png]");
  process.exit(2);
}
const work = freshFolder("web_touch_test");
const expectPicture = (page, name, options = {}) =>
  expectGolden(page, name, work, { exact: true, ...options });
// A bought car takes a random colour, drawn by the garage's idle passes, so its picture and
// the lines printed in its colour (its name and horsepower, "Anna valintasi") are left out.
const kCarColour = {
  mask: [
    [464, 0, 640, 24],
    [520, 16, 640, 60],
    [232, 16, 368, 24],
  ],
};

const kUpright = { width: 390, height: 844 };
const kSideways = { width: 844, height: 390 };
const kPhone = { deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// On a phone a screen pixel is not a whole number of the display's: the sharp scaling blends
// neighbours at the edges of its blocks, so the pictures are compared with crisp blocks.
const kCrisp = "?scale=nearest";

// The page, loaded and showing the title screen.
async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === "running", null, {
    timeout: 30000,
  });
}

// Where the page's parts are, in CSS pixels.
function layout(page) {
  return page.evaluate(() => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    };
    const visible = (el) => getComputedStyle(el).display !== "none" && el.offsetParent !== null;
    const root = document.documentElement;
    return {
      screen: box(document.getElementById("screen")),
      controls: [...document.querySelectorAll(".controls button")].map((b) => ({
        key: b.dataset.key,
        label: b.getAttribute("aria-label"),
        visible: visible(b),
        ...box(b),
      })),
      others: [...document.querySelectorAll("#bar button")].filter(visible).map(box),
      window: { w: innerWidth, h: innerHeight },
      scroll: { h: root.scrollHeight, w: root.scrollWidth },
      focus: document.activeElement?.id ?? "",
    };
  });
}

function overlaps(a, b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The controls, the screen's size and no scrolling, in one orientation.
async function checkLayout(page, name, upright) {
  const l = await layout(page);
  const shown = l.controls.filter((c) => c.visible);
  const keys = shown.map((c) => c.key).sort().join(",");
  if (shown.length === 8 && keys === " ,ArrowDown,ArrowLeft,ArrowRight,ArrowUp,Enter,Escape,F1") {
    ok(`${name}: the eight controls show`);
  } else {
    fail(`${name}: the controls shown are [${keys}]`);
  }
  const problems = [];
  for (const c of shown) {
    if (c.w < 44 || c.h < 44) problems.push(`${c.key || "Space"} is ${c.w}x${c.h}`);
    if (!c.label) problems.push(`${c.key} has no label`);
    if (overlaps(c, l.screen)) problems.push(`${c.key || "Space"} covers the screen`);
    if (c.x < 0 || c.y < 0 || c.x + c.w > l.window.w || c.y + c.h > l.window.h) {
      problems.push(`${c.key || "Space"} is outside the window`);
    }
    for (const d of shown) {
      if (d !== c && overlaps(c, d)) problems.push(`${c.key} overlaps ${d.key}`);
    }
  }
  for (const b of l.others) if (overlaps(b, l.screen)) problems.push("a button of the bar covers the screen");
  if (problems.length === 0) ok(`${name}: each control is 44 px or more, labelled, clear of the rest`);
  else fail(`${name}: ${problems.join("; ")}`);

  const s = l.screen;
  const share = upright ? s.w / l.window.w : s.h / l.window.h;
  if (share >= 0.9 && Math.abs(s.w * 3 - s.h * 4) <= 4) {
    ok(`${name}: the screen is ${s.w}x${s.h} at 4:3, ${(100 * share).toFixed(0)} % of the ${upright ? "width" : "height"}`);
  } else {
    fail(`${name}: the screen is ${s.w}x${s.h} in ${l.window.w}x${l.window.h}`);
  }

  // Nothing to scroll to, by the wheel or by the page's own hand.
  await page.mouse.wheel(0, 400);
  const scrolled = await page.evaluate(() => {
    scrollTo(0, 500);
    return [scrollX, scrollY];
  });
  if (l.scroll.h === l.window.h && l.scroll.w === l.window.w && scrolled.join() === "0,0") {
    ok(`${name}: the page does not scroll (${l.scroll.w}x${l.scroll.h})`);
  } else {
    fail(`${name}: the page scrolls: ${JSON.stringify(l.scroll)}, at ${scrolled}`);
  }
  return l;
}

// Touches through the DevTools protocol, for fingers that stay down.
class Fingers {
  constructor(cdp, page) {
    this.cdp = cdp;
    this.page = page;
    this.down = new Map();
  }
  async centre(selector) {
    const b = await this.page.locator(selector).boundingBox();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  }
  async press(id, selector) {
    this.down.set(id, { ...(await this.centre(selector)), id });
    await this.cdp.send("Input.dispatchTouchEvent", {
      type: "touchStart",
      touchPoints: [...this.down.values()],
    });
  }
  async move(id, selector) {
    this.down.set(id, { ...(await this.centre(selector)), id });
    await this.cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove",
      touchPoints: [...this.down.values()],
    });
  }
  async lift(id) {
    this.down.delete(id);
    await this.cdp.send("Input.dispatchTouchEvent", {
      type: "touchEnd",
      touchPoints: [...this.down.values()],
    });
  }
}

const control = (key) => `.controls button[data-key="${key}"]`;
async function tap(page, key, times = 1) {
  for (let i = 0; i < times; i++) await page.locator(control(key)).tap();
}

// The text row (1..25) of the dealership's "»" cursor in the left column (or with `column`
// 44, the right one): the cell two columns left of the names that has lit pixels; 0 when none
// has.
async function dealershipRow(page, column = 2) {
  const { rgb } = await shootScreen(page, true);
  for (let row = 2; row <= 23; row++) {
    for (let y = 8 * (row - 1); y < 8 * row; y++) {
      for (let x = 8 * (column - 1); x < 8 * column; x++) {
        const i = (y * 640 + x) * 3;
        if (rgb[i] + rgb[i + 1] + rgb[i + 2] > 0) return row;
      }
    }
  }
  return 0;
}

// Whether the text row `row` has a pixel of colour `rgbWanted` in columns first..last-1.
function lit(rgb, row, first, last, rgbWanted) {
  for (let y = 8 * (row - 1); y < 8 * row; y++) {
    for (let x = 8 * (first - 1); x < 8 * (last - 1); x++) {
      const i = (y * 640 + x) * 3;
      if (rgb[i] === rgbWanted[0] && rgb[i + 1] === rgbWanted[1] && rgb[i + 2] === rgbWanted[2]) {
        return true;
      }
    }
  }
  return false;
}

// Screenshots the canvas until `shows` holds for its picture; false when the time is up.
async function waitForScreen(page, shows) {
  const until = Date.now() + 3 * kPictureTimeoutMs;
  while (Date.now() < until) {
    if (shows((await shootScreen(page, true)).rgb)) return true;
    await page.waitForTimeout(50);
  }
  return false;
}

// Waits until the dealership's cursor stands still (the same row twice, 400 ms apart).
async function settledRow(page) {
  let last = -1;
  for (let i = 0; i < 40; i++) {
    const row = await dealershipRow(page);
    if (row === last) return row;
    last = row;
    await page.waitForTimeout(400);
  }
  return last;
}

// Holds a control down until the dealership's cursor has gone three rows on by the game's key
// repeat (however long a loaded machine takes), and lets go: the cursor then stands.
async function holdInDealership(page, hold, release, what) {
  const start = await settledRow(page);
  await hold();
  const rows = [];
  for (const until = Date.now() + 3 * kPictureTimeoutMs; Date.now() < until; ) {
    rows.push(await dealershipRow(page));
    if (rows.at(-1) >= start + 3) break;
  }
  await release();
  const atRelease = await settledRow(page);
  await page.waitForTimeout(1000);
  const after = await dealershipRow(page);
  const steady = rows.every((r, i) => i === 0 || r >= rows[i - 1]);
  if (atRelease >= start + 3 && steady && after === atRelease) {
    ok(`${what}: the dealership's cursor went from row ${start} to ${atRelease} and stopped`);
  } else {
    fail(`${what}: the cursor went from row ${start} through [${rows}] to ${atRelease}, then ${after}`);
  }
}

// A new career to the garage by the keyboard.
async function newCareer(page) {
  await page.keyboard.type("Testi");
  await page.keyboard.press("Enter");
  await expectPicture(page, "new_garage.png");
}

// Upright: the layout, then a career by touch alone.
async function playByTouch(browser, url) {
  const context = await browser.newContext({ viewport: kUpright, ...kPhone });
  await context.addInitScript(standInDevice);
  const page = await context.newPage();
  const problems = watch(page);
  await open(page, url + kCrisp);
  await checkLayout(page, "upright", true);
  const cdp = await context.newCDPSession(page);
  await expectPicture(page, "title_screen.png");

  // The first touch starts the sound (a tap on the screen while the name is read only keeps
  // the field focused).
  await page.locator("#screen").tap();
  const sounds = await page.evaluate(() => window.testSoundsStarted);
  if (sounds === 1) ok("the first touch started the sound");
  else fail(`after the first touch ${sounds} sound contexts were started`);

  // The phone's keyboard writes into the focused field: the letters as composed text, a
  // deletion as the field's text shortened, Backspace as a key.
  const focus = await page.evaluate(() => document.activeElement?.id);
  if (focus === "line") ok("the name line's field has the focus, for the phone's keyboard");
  else fail(`while the name is read the focus is on "${focus}"`);
  await cdp.send("Input.insertText", { text: "Äijäx" });
  await page.evaluate(() => {
    const field = document.getElementById("line");
    field.value = field.value.slice(0, -1);
    field.dispatchEvent(new Event("input"));
  });
  await expectPicture(page, "title_typed.png");
  const backspace = { key: "Backspace", code: "Backspace", windowsVirtualKeyCode: 8 };
  for (let i = 0; i < 4; i++) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...backspace });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...backspace });
  }
  await cdp.send("Input.insertText", { text: "Testi" });
  await tap(page, "Enter");
  await expectPicture(page, "new_garage.png");
  const after = await page.evaluate(() => document.activeElement?.id ?? "");
  if (after !== "line") ok("the field let go of the focus once the name was read");
  else fail("the field keeps the focus after the name was read");

  // Buying the Fiat, as buy_and_sell.txt does with keys.
  await tap(page, "ArrowDown", 5);
  await tap(page, " ");
  await tap(page, " ");
  await expectPicture(page, "garage_fiat127.png", kCarColour);

  // Down held while Space is tapped: both count, and the car drives out to the ladder.
  const fingers = new Fingers(cdp, page);
  await fingers.press(1, control("ArrowDown"));
  await fingers.press(2, control(" "));
  await fingers.lift(2);
  await fingers.lift(1);
  await expectPicture(page, "ladder.png");
  await tap(page, "ArrowDown", 12);
  await tap(page, " ");
  await expectPicture(page, "race_type.png");

  // The short race by taps on the screen: Space chooses it, a tap starts the lights, a tap
  // after the green light starts the car, and a tap after the result is back in the garage,
  // which Esc ends. Where the strip's figures and the result fall depends on the garage's idle
  // passes (a random draw each), so the race is followed by its lights and its result line.
  await tap(page, " ");
  await page.locator("#screen").tap();
  const green = await waitForScreen(page, (rgb) => lit(rgb, 6, 34, 41, [0, 170, 0]));
  const awake = await page.evaluate(() => window.testLocks.map((l) => `${l.type}:${l.released}`));
  if (awake.join() === "screen:false") ok("the screen is kept awake while the race runs");
  else fail(`during the race the wake locks are [${awake}]`);
  await page.locator("#screen").tap();
  const result = await waitForScreen(
    page,
    (rgb) => lit(rgb, 1, 27, 43, [255, 255, 85]) || lit(rgb, 1, 27, 43, [170, 0, 0]),
  );
  await page.locator("#screen").tap();
  await page.waitForTimeout(500);
  await tap(page, "Escape");
  const ended = await page
    .waitForFunction(() => document.body.dataset.state === "ended", null, {
      timeout: kPictureTimeoutMs,
    })
    .then(
      () => true,
      () => false,
    );
  if (green && result && ended) {
    ok("a short race by taps: the green light, the result, and Esc in the garage");
  } else {
    fail(`the race by taps: green light ${green}, result ${result}, ended ${ended}`);
  }
  const asleep = await page.evaluate(() => window.testLocks.every((l) => l.released));
  if (asleep) ok("the wake lock was let go after the race");
  else fail("the wake lock is still held in the garage");
  report(problems);
  await context.close();
}

// Sideways: the layout, and a held Down in the dealership.
async function holdSideways(browser, url) {
  const context = await browser.newContext({ viewport: kSideways, ...kPhone });
  const page = await context.newPage();
  const problems = watch(page);
  await open(page, url + kCrisp);
  await checkLayout(page, "sideways", false);
  await newCareer(page);
  await tap(page, "ArrowDown", 5);
  await tap(page, " ");
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp, page);
  await holdInDealership(
    page,
    () => fingers.press(1, control("ArrowDown")),
    () => fingers.lift(1),
    "a held Down",
  );
  const pressed = await page.locator(control("ArrowDown")).getAttribute("class");
  if (!/pressed/.test(pressed ?? "")) ok("the control shows no pressed state once let go");
  else fail(`Down still shows pressed after its release: "${pressed}"`);

  // A thumb on Up slides onto Right: one Up, then Right to the other column, then nothing.
  const row = await settledRow(page);
  await fingers.press(1, control("ArrowUp"));
  await page.waitForTimeout(100);
  await fingers.move(1, control("ArrowRight"));
  await page.waitForTimeout(100);
  await fingers.lift(1);
  await settledRow(page);
  const right = await dealershipRow(page, 44);
  if (right === row - 1) ok(`a thumb slid from Up onto Right: the cursor on row ${right}, right`);
  else fail(`after Up slid onto Right from row ${row} the right column's cursor is on ${right}`);
  report(problems);
  await context.close();
}

// Stand-ins for the browser's wake lock (headless Chromium has none to give) and a count of
// the sound contexts started.
function standInDevice() {
  window.testLocks = [];
  const wakeLock = {
    request: async (type) => {
      const lock = { type, released: false, release: async () => (lock.released = true) };
      window.testLocks.push(lock);
      return lock;
    },
  };
  Object.defineProperty(navigator, "wakeLock", { value: wakeLock, configurable: true });
  window.testSoundsStarted = 0;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.testSoundsStarted++;
    }
  };
}

// A stand-in pad of the standard layout that the test presses.
function standInPad() {
  const pad = {
    id: "stand-in",
    index: 0,
    connected: true,
    mapping: "standard",
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  window.testPress = (i, down) => {
    pad.buttons[i] = { pressed: down, value: down ? 1 : 0 };
  };
}

async function padPress(page, button) {
  await page.evaluate((b) => window.testPress(b, true), button);
  await page.waitForTimeout(120);
  await page.evaluate((b) => window.testPress(b, false), button);
  await page.waitForTimeout(120);
}

// The desktop size with a pad: the garage marker, a purchase, a held d-pad, the stick's edges;
// and the controls stay hidden without touch.
async function playByPad(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 988 } });
  await context.addInitScript(standInPad);
  const page = await context.newPage();
  const problems = watch(page);
  await open(page, url);
  const l = await layout(page);
  if (l.controls.every((c) => !c.visible)) ok("without touch no controls show");
  else fail("the controls show on a desktop without touch");
  await newCareer(page);
  const kDown = 13;
  const kA = 0;
  await padPress(page, kDown);
  await padPress(page, kDown);
  await expectPicture(page, "new_garage_marker.png");
  for (let i = 0; i < 3; i++) await padPress(page, kDown);
  await padPress(page, kA);
  await padPress(page, kA);
  await expectPicture(page, "garage_fiat127.png", kCarColour);
  await padPress(page, kA);
  await holdInDealership(
    page,
    () => page.evaluate((b) => window.testPress(b, true), kDown),
    () => page.evaluate((b) => window.testPress(b, false), kDown),
    "a held d-pad",
  );

  // The stick: pushed past its outer edge it is Down, and it stays Down until back inside the
  // inner edge (the desktop's 16000 and 10000 of 32767).
  const presses = await page.evaluate(async () => {
    const seen = [];
    const keys = window.Kiihdytys.keys;
    const press = keys.press;
    const release = keys.release;
    keys.press = (key, source) => {
      seen.push(`${key}:${source}`);
      press(key, source);
    };
    keys.release = (source) => {
      seen.push(`up:${source}`);
      release(source);
    };
    const steps = [];
    for (const y of [0.45, 0.5, 0.4, 0.32, 0.29, 0, -0.6, 0]) {
      window.testPad.axes[1] = y;
      window.Kiihdytys.pad.look();
      steps.push(seen.splice(0).join(" ") || "-");
    }
    keys.press = press;
    keys.release = release;
    return steps;
  });
  const expected = ["-", "ArrowDown:pad0:y", "-", "-", "up:pad0:y", "-", "ArrowUp:pad0:y", "up:pad0:y"];
  if (presses.join("|") === expected.join("|")) ok("the stick holds its arrow between its two edges");
  else fail(`the stick at 0.45 0.5 0.4 0.32 0.29 0 -0.6 0 gave ${presses.join(" | ")}`);

  // Paused with the keyboard's Pause, A goes on as a key would, and is not the game's: the
  // dealership stays (A would buy the car under the cursor).
  const row = await settledRow(page);
  await page.keyboard.press("Pause");
  const paused = await page.evaluate(() => window.Kiihdytys.paused);
  await padPress(page, kA);
  const goneOn = await page.evaluate(() => !window.Kiihdytys.paused);
  await page.waitForTimeout(500);
  const stayed = (await dealershipRow(page)) === row;
  if (paused && goneOn && stayed) ok("a pad's button ends a pause and is not the game's");
  else fail(`Pause and A: paused ${paused}, gone on ${goneOn}, the dealership stayed ${stayed}`);
  report(problems);
  await context.close();
}

// What makes the page installable: the manifest's fields and its icons at their sizes.
async function checkManifest(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  const m = await page.evaluate(async () => {
    const href = document.querySelector('link[rel="manifest"]').href;
    const manifest = await (await fetch(href)).json();
    const icons = await Promise.all(
      manifest.icons.map(async (i) => {
        const image = new Image();
        image.src = new URL(i.src, href).href;
        try {
          await image.decode();
        } catch (e) {
          return { ...i, real: "unreadable" };
        }
        return { ...i, real: `${image.naturalWidth}x${image.naturalHeight}` };
      }),
    );
    return { ...manifest, icons };
  });
  const problems = [];
  for (const field of ["name", "short_name", "start_url", "theme_color", "background_color"]) {
    if (!m[field]) problems.push(`no ${field}`);
  }
  if (!["standalone", "fullscreen"].includes(m.display)) problems.push(`display ${m.display}`);
  for (const icon of m.icons) {
    if (icon.real !== icon.sizes) problems.push(`${icon.src} is ${icon.real}, says ${icon.sizes}`);
  }
  const has = (size, purpose) =>
    m.icons.some((i) => i.sizes === size && i.type === "image/png" && (i.purpose ?? "any").split(" ").includes(purpose));
  for (const size of ["192x192", "512x512"]) if (!has(size, "any")) problems.push(`no ${size} icon`);
  if (!has("512x512", "maskable")) problems.push("no maskable icon");
  if (problems.length === 0) ok(`the manifest is installable: ${m.display}, ${m.icons.length} icons`);
  else fail(`the manifest: ${problems.join("; ")}`);
  await context.close();
}

// The time from a touch (or a key) to the picture it changes, the garage's marker down and up:
// the medians from the event's time stamp (the browser's input included) and from the moment
// the page's handler ran.
async function timeToPicture(page, press, count) {
  const fromEvent = [];
  const fromHandler = [];
  for (let i = 0; i < count; i++) {
    await page.waitForTimeout(300);
    const before = await page.evaluate(() => {
      window.testInput = null;
      const mark = (e) => {
        if (!window.testInput) window.testInput = { stamp: e.timeStamp, ran: performance.now() };
      };
      addEventListener("pointerdown", mark, { capture: true, once: true });
      addEventListener("keydown", mark, { capture: true, once: true });
      return window.Kiihdytys.stats.pictures;
    });
    await press(i % 2 === 0 ? "ArrowDown" : "ArrowUp");
    const [a, b] = await page.evaluate(
      (n) =>
        new Promise((resolve) => {
          const look = () => {
            const stats = window.Kiihdytys.stats;
            const input = window.testInput;
            if (stats.pictures > n && input) {
              resolve([stats.lastPictureMs - input.stamp, stats.lastPictureMs - input.ran]);
            } else {
              requestAnimationFrame(look);
            }
          };
          look();
        }),
      before,
    );
    fromEvent.push(a);
    fromHandler.push(b);
  }
  const median = (v) => v.sort((x, y) => x - y)[Math.floor(v.length / 2)].toFixed(1);
  return `${median(fromEvent)} ms from the event, ${median(fromHandler)} ms from the handler`;
}

async function measureAll(executablePath, url) {
  const profile = mkdtempSync(join(tmpdir(), "kiihdytys-touch-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: kChromiumArgs,
    viewport: kUpright,
    ...kPhone,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await open(page, url);
    await page.keyboard.type("Testi");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(1000);
    const tapMs = await timeToPicture(page, (key) => page.locator(control(key)).tap(), 20);
    const keyMs = await timeToPicture(page, (key) => page.keyboard.press(key), 20);
    console.log(`measure: tap to picture ${tapMs} (median of 20, the garage's marker)`);
    console.log(`measure: key to picture ${keyMs} (median of 20, the garage's marker)`);
    const marks = ["--type=renderer", profile];
    await page.waitForTimeout(1500);
    const before = cpuSeconds(marks);
    const start = process.hrtime.bigint();
    await page.waitForTimeout(10000);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const used = cpuSeconds(marks) - before;
    console.log(
      `measure: the renderer used ${((100 * used) / seconds).toFixed(1)} % of a core idling` +
        ` in the garage for ${seconds.toFixed(1)} s with the controls shown`,
    );
    await page.screenshot({ path: join(work, "phone.png") });
    console.log(`measure: a phone screenshot in ${join(work, "phone.png")}`);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The page on a phone, upright, in a new career's garage, at device scale 2, in Finnish.
async function takePhoneShot(browser, url, path) {
  const context = await browser.newContext({
    viewport: kUpright,
    ...kPhone,
    deviceScaleFactor: 2,
    locale: "fi-FI",
  });
  const page = await context.newPage();
  await open(page, url);
  await page.keyboard.type("Ville");
  await page.keyboard.press("Enter");
  await page.waitForTimeout(1500);
  await page.screenshot({ path });
  ok(`the page on a phone: ${path}`);
  await context.close();
}

function watch(page) {
  const problems = [];
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console: ${m.text()}`);
  });
  return problems;
}

function report(problems) {
  if (problems.length > 0) fail(`the page reported: ${problems.join("; ")}`);
}

async function main() {
  if (!existsSync(join(site, "index.html")) || !existsSync(join(site, "kiihdytys.wasm"))) {
    fail(`${resolve(site)} holds no page (scripts/web.sh builds it)`);
    return;
  }
  const executablePath = findChromium();
  if (!executablePath) {
    fail("no chromium on PATH (Debian's package chromium)");
    return;
  }
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath, headless: true, args: kChromiumArgs });
  try {
    if (phoneShot) {
      await takePhoneShot(browser, url, resolve(phoneShot));
      return;
    }
    await checkManifest(browser, url);
    await playByTouch(browser, url);
    await holdSideways(browser, url);
    await playByPad(browser, url);
    if (measure) await measureAll(executablePath, url);
  } finally {
    await browser.close();
    server.close();
  }
}

try {
  await main();
} catch (e) {
  fail(e.stack ?? String(e));
}
finish("touch");

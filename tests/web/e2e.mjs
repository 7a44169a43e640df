// The game's page in headless Chromium, against the replay tool's pictures of the same keys.
//
//   node e2e.mjs SITE_DIR [--measure]
//
// Serves SITE_DIR (the browser build: index.html, kiihdytys.js, kiihdytys.wasm) on 127.0.0.1,
// opens it in Debian's Chromium and plays: the title screen, a name typed with Finnish letters,
// Backspace back to nothing, "Testi" and Enter to the garage, and Esc. At each stop the canvas
// is screenshot, taken back to 640x200 by reading each screen pixel at the centre of its block,
// and compared pixel for pixel with the golden picture in tests/golden that the replay tool
// draws for the same keys. It also checks the page's own parts: the favicon, the manifest, the
// key help, the page's words in English and (for a browser preferring it) Finnish, the mute
// button (and that the keys stay the game's after a click on it), the mute's notice and the
// Pause key's mark over the picture, one tab per career, bad stored careers said under the
// screen, and, with
// the network cut, a reload that plays from the service worker's copy. A session through a
// purchase and a short race is downloaded with "Tallenna ajo"; the replay tool named by
// KIIHDYTYS_REPLAY plays it to the page's picture and kept career, and dropped on a fresh page it
// plays to the same picture (a bad one is named in one line). With --measure it also reports the
// renderer's processor use while the game idles in the garage, beside an empty page in the same
// browser. Exit status 0 when every check passed, 1 when one failed.
// Screenshots and the pictures sampled from them stay in ./web_test.

import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { chromium } from "playwright-core";
import pngjs from "pngjs";

import {
  cpuSeconds,
  difference,
  expectPicture as expectGolden,
  fail,
  findChromium,
  finish,
  freshFolder,
  kChromiumArgs,
  kGolden,
  kHeight,
  kPictureTimeoutMs,
  kWidth,
  ok,
  sample,
  writeRgb,
} from "./page_check.mjs";
import { serve } from "./serve.mjs";

const { PNG } = pngjs;
const args = process.argv.slice(2);
const measure = args.includes("--measure");
const site = args.find((a) => !a.startsWith("--"));
if (!site) {
  console.error("usage: node e2e.mjs SITE_DIR [--measure]");
  process.exit(2);
}

const work = freshFolder("web_test");
const expectPicture = (page, name) => expectGolden(page, name, work);

// How many screen pixels of rows first..last (inclusive) the canvas shows other than the golden
// picture `name`.
async function differingRows(page, name, first, last) {
  const golden = PNG.sync.read(readFileSync(join(kGolden, name)));
  const rgb = sample(PNG.sync.read(await page.locator("#screen").screenshot()));
  let count = 0;
  for (let i = first * kWidth; i < (last + 1) * kWidth; i++) {
    for (let c = 0; c < 3; c++) {
      if (rgb[i * 3 + c] !== golden.data[i * 4 + c]) {
        count++;
        break;
      }
    }
  }
  return count;
}

// The page's words: both tables complete, and the labels in the page's language.
async function checkWords(page, language, want) {
  const words = await page.evaluate(() => {
    const w = Module.kiihdytys.words;
    const names = Object.keys(w.tables.fi);
    return {
      language: w.language,
      lang: document.documentElement.lang,
      same: JSON.stringify(names) === JSON.stringify(Object.keys(w.tables.en)),
      empty: names.filter((n) => !w.tables.fi[n] || !w.tables.en[n]),
      unknown: [...document.querySelectorAll("[data-words]")]
        .map((e) => e.dataset.words)
        .filter((n) => !(n in w.tables.fi)),
      keys: document.getElementById("keys").textContent,
      mute: document.getElementById("mute").textContent,
      continue: document.getElementById("continue").textContent,
      again: document.querySelector("#ended button").textContent,
    };
  });
  const labels = { keys: words.keys, mute: words.mute, continue: words.continue, again: words.again };
  const wrong = Object.keys(want).filter((n) => !labels[n].includes(want[n]));
  if (words.language === language && words.lang === language && words.same &&
      words.empty.length === 0 && words.unknown.length === 0 && wrong.length === 0) {
    ok(`the page speaks ${language}: "${words.mute}", "${words.continue}", "${words.again}"`);
  } else {
    fail(`the page's words in ${language}: ${JSON.stringify(words)}`);
  }
}

// A key press as a keyboard with the letter on it sends it: the test's keyboard library knows
// only the US layout, so letters beyond it go to the browser directly.
async function pressLetter(cdp, letter) {
  const event = { key: letter, text: letter, unmodifiedText: letter };
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...event });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
}

// The canvas as the screen's 640x200 pixels, the ended page's notice and dimming taken off
// first.
async function canvasPixels(page) {
  await page.evaluate(() => {
    document.getElementById("screen").style.opacity = "1";
    document.getElementById("ended").hidden = true;
  });
  return sample(PNG.sync.read(await page.locator("#screen").screenshot()));
}

// Waits until the canvas has stood still for a second, and returns it.
async function settledPixels(page) {
  let last = await canvasPixels(page);
  for (let i = 0; i < 30; i++) {
    await page.waitForTimeout(1000);
    const now = await canvasPixels(page);
    if (difference(now, { data: rgba(last) }) === null) return now;
    last = now;
  }
  return last;
}

function rgba(rgb) {
  const out = new Uint8Array(kWidth * kHeight * 4);
  for (let i = 0; i < kWidth * kHeight; i++) out.set(rgb.subarray(i * 3, i * 3 + 3), i * 4);
  return out;
}

// A kept career without its dates, as an object.
function undated(json) {
  const j = JSON.parse(json);
  delete j.startedAt;
  delete j.savedAt;
  return JSON.stringify(j);
}

// Drops a file of `text` on the page, as a player drags one from the desktop.
async function dropFile(page, name, text) {
  await page.evaluate(
    ([n, t]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([t], n, { type: "text/plain" }));
      window.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, cancelable: true }));
    },
    [name, text],
  );
  await page.waitForFunction(() => !document.getElementById("played").hidden, null, {
    timeout: 60000,
  });
  return page.locator("#played").textContent();
}

// A session played with keys through a purchase and a short race: "Tallenna ajo" downloads its
// recording, which the replay tool (KIIHDYTYS_REPLAY) plays to the page's kept career and
// picture, and which, dropped on a fresh page, plays to the same picture. A bad one dropped
// there is named in one line and plays nothing.
async function recordedSession(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === "running", null, {
    timeout: 30000,
  });
  const keys = async (...names) => {
    for (const n of names) {
      await page.keyboard.press(n);
      await page.waitForTimeout(150);
    }
  };
  await page.keyboard.type("Ajaja");
  await keys("Enter", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown");
  await keys("Space", "Space", "ArrowDown", "Space");
  await page.waitForTimeout(4000);
  for (let i = 0; i < 12; i++) await keys("ArrowDown");
  await keys("Space", "Space");
  await page.waitForTimeout(1500);
  await keys("Space");
  await page.waitForTimeout(2500);
  await keys("Space");
  await page.waitForTimeout(6000);
  await keys("Space");
  const shown = await settledPixels(page);
  writeRgb(join(work, "page_session.png"), shown);

  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-run")]);
  const saved = join(work, "page_recording.txt");
  await download.saveAs(saved);
  const recording = readFileSync(saved, "utf8");
  if (/^recording 1 /m.test(recording) && / key Space$/m.test(recording) &&
      download.suggestedFilename().endsWith(".txt")) {
    ok(`"Tallenna ajo" downloads ${download.suggestedFilename()}: ` +
       `${recording.split("\n").length} lines`);
  } else {
    fail(`"Tallenna ajo" downloaded ${download.suggestedFilename()}: ${recording.slice(0, 200)}`);
  }

  const replay = process.env.KIIHDYTYS_REPLAY;
  if (replay) {
    writeFileSync(join(work, "page_replayed.txt"),
                  recording + "shot page_replayed.png\nsave page_replayed.json\n");
    execFileSync(replay, ["page_replayed.txt"], { cwd: work, stdio: ["ignore", "ignore", "pipe"] });
    const replayed = PNG.sync.read(readFileSync(join(work, "page_replayed.png")));
    const diff = difference(shown, replayed);
    if (diff) {
      fail(`the replay tool's picture of the page's recording differs: ${diff}`);
    } else {
      ok("the replay tool plays the page's recording to the page's picture");
    }
    const kept = await page.evaluate(() => {
      let best = null;
      for (let i = 0; i < localStorage.length; i++) {
        const key = localStorage.key(i);
        if (!key.startsWith("kiihdytys/careers/") || !key.endsWith(".json")) continue;
        const text = localStorage.getItem(key);
        if (JSON.parse(text).state?.playerName !== "Ajaja" && !text.includes('"Ajaja"')) continue;
        best = text;
      }
      return best;
    });
    const mine = readFileSync(join(work, "page_replayed.json"), "utf8");
    if (kept && undated(kept) === undated(mine)) {
      ok("the replay tool plays the page's recording to the career the page kept");
    } else {
      fail(`the replayed career differs from the page's: ${kept?.slice(0, 200)}`);
    }
  } else {
    console.log("(KIIHDYTYS_REPLAY not set: the replay tool's side is not checked)");
  }

  const fresh = await context.newPage();
  await fresh.goto(url);
  await fresh.waitForFunction(() => document.body.dataset.state === "running", null, {
    timeout: 30000,
  });
  const said = await dropFile(fresh, "ajo.txt", recording);
  const played = await canvasPixels(fresh);
  writeRgb(join(work, "page_played.png"), played);
  const diff = difference(played, { data: rgba(shown) });
  const ended = await fresh.evaluate(() => Kiihdytys.words.say("playEnded"));
  if (said === ended && !diff) {
    ok("the recording dropped on a fresh page plays to the session's picture");
  } else {
    fail(`the dropped recording: '${said}', ${diff ?? "same picture"}`);
  }

  await fresh.goto(url);
  await fresh.waitForFunction(() => document.body.dataset.state === "running", null, {
    timeout: 30000,
  });
  const bad = await dropFile(fresh, "rikki.txt", "recording 9 1.0\nnew\n");
  if (bad.startsWith("rikki.txt: line 1: a recording of format 9")) {
    ok(`a bad recording dropped on the page: ${bad}`);
  } else {
    fail(`a bad recording dropped on the page said '${bad}'`);
  }
  await fresh.close();
  await page.close();
}

async function main() {
  const missing = ["index.html", "kiihdytys.js", "kiihdytys.wasm"].filter(
    (f) => !existsSync(join(site, f)),
  );
  if (missing.length > 0) {
    fail(`${resolve(site)} has no ${missing.join(", ")} (scripts/web.sh builds it)`);
    return;
  }
  const executablePath = findChromium();
  if (!executablePath) {
    fail("no chromium on PATH (Debian's package chromium)");
    return;
  }
  const { server, url } = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), "kiihdytys-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: kChromiumArgs,
    // The screen at 1280x960 and the 28-pixel line of key help under it.
    viewport: { width: 1280, height: 988 },
    deviceScaleFactor: 1,
  });
  // The renderer's share of a core while the game idles in the garage (with --measure).
  let gameIdleShare = null;
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const problems = [];
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("console", (m) => {
      if (m.type() === "error") problems.push(`console: ${m.text()}`);
    });

    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, {
      timeout: 30000,
    });
    const readyMs = await page.evaluate(() => Number(document.body.dataset.readyMs));
    ok(`the title screen was up ${readyMs} ms after the page began to load`);

    const shape = await page.evaluate(() => {
      const c = document.getElementById("screen");
      const box = c.getBoundingClientRect();
      const rendering = getComputedStyle(c).imageRendering;
      return { width: box.width, height: box.height, rendering, backing: [c.width, c.height] };
    });
    // Sharp pixels by default: the canvas holds the screen enlarged by whole numbers, and the
    // page filters it down linearly.
    if (Math.abs(shape.width * 3 - shape.height * 4) <= 4 && shape.rendering === "auto" &&
        shape.backing[0] % 640 === 0 && shape.backing[1] % 200 === 0 &&
        shape.backing[0] >= shape.width && shape.backing[1] >= shape.height) {
      ok(`the canvas is shown at 4:3 (${shape.width}x${shape.height}) with sharp pixels ` +
         `from ${shape.backing[0]}x${shape.backing[1]}`);
    } else {
      fail(`the canvas is ${shape.width}x${shape.height}, image-rendering ${shape.rendering}`);
    }

    await expectPicture(page, "title_screen.png");

    const cdp = await context.newCDPSession(page);
    for (const letter of "Äijä") await pressLetter(cdp, letter);
    await expectPicture(page, "title_typed.png");

    for (let i = 0; i < 4; i++) await page.keyboard.press("Backspace");
    await page.keyboard.type("Testi");
    await page.keyboard.press("Enter");
    await expectPicture(page, "new_garage.png");

    // The guide beside the screen: its button opens it on the running screen's section and the
    // choice is kept; closed again, the page is as it was.
    const guideButton = page.locator("#guide-button");
    await guideButton.click();
    await page
      .waitForFunction(() => document.querySelector("#guide h2")?.textContent === "Garage", null, {
        timeout: kPictureTimeoutMs,
      })
      .catch(() => {});
    const guide = await page.evaluate(() => ({
      label: document.getElementById("guide-button").textContent,
      stored: localStorage.getItem("kiihdytys/guide"),
      rows: document.querySelectorAll("#guide tr").length,
      screen: document.getElementById("guide").dataset.screen,
      title: document.querySelector("#guide h2")?.textContent,
    }));
    if (guide.stored === "open" && guide.screen === "garage_screen" && guide.rows > 10) {
      ok(`the guide ("${guide.label}") shows the garage's ${guide.rows - 1} texts, remembered`);
    } else {
      fail(`the guide: ${JSON.stringify(guide)}`);
    }
    await guideButton.click();
    const closed = await page.evaluate(() => ({
      hidden: document.getElementById("guide").hidden,
      stored: localStorage.getItem("kiihdytys/guide"),
    }));
    if (closed.hidden && closed.stored === null) ok("the guide closes and the page forgets it");
    else fail(`the guide after closing: ${JSON.stringify(closed)}`);

    // The page's own parts: the icon, the manifest, the line of key help and the mute button.
    const parts = await page.evaluate(async () => {
      const icon = document.querySelector('link[rel="icon"]');
      const image = new Image();
      image.src = icon.href;
      await image.decode();
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const icons = await Promise.all(
        manifest.icons.map(async (i) => (await fetch(new URL(i.src, location.href))).status),
      );
      return {
        icon: `${image.naturalWidth}x${image.naturalHeight}`,
        name: manifest.name,
        start: manifest.start_url,
        icons,
        keys: document.getElementById("keys").textContent,
      };
    });
    if (parts.icon === "32x32") ok("the favicon is the 32x32 icon");
    else fail(`the favicon is ${parts.icon}`);
    if (parts.name === "Kiihdytys" && parts.start === "./" && parts.icons.every((s) => s === 200)) {
      ok(`the manifest names the game and its ${parts.icons.length} icons`);
    } else {
      fail(`the manifest: ${JSON.stringify(parts)}`);
    }
    if (/F1/.test(parts.keys) && /Esc/.test(parts.keys)) ok("the key help is under the screen");
    else fail(`the key help says "${parts.keys}"`);
    // The browser prefers English here.
    await checkWords(page, "en", {
      keys: "Space chooses",
      mute: "Sound on",
      continue: "Continue the career",
      again: "Play again",
    });

    const mute = page.locator("#mute");
    await mute.click();
    const pressed = await mute.getAttribute("aria-pressed");
    const focused = await page.evaluate(() => document.activeElement?.id ?? "");
    if (pressed === "true" && focused !== "mute") ok(`the mute button mutes: "${await mute.textContent()}"`);
    else fail(`after a click the mute button is aria-pressed=${pressed}, focus on "${focused}"`);
    // Its notice over the picture, in the box at the top, for two seconds; nothing else changes.
    {
      let top = 0;
      let below = 0;
      for (const until = Date.now() + 1500; Date.now() < until && top < 100;) {
        top = await differingRows(page, "new_garage.png", 0, 15);
        below = await differingRows(page, "new_garage.png", 16, 199);
      }
      if (top >= 100 && below === 0) ok(`the mute's notice is over the picture (${top} pixels)`);
      else fail(`after the mute, ${top} pixels differ in the notice's rows and ${below} below`);
    }
    // The keys are still the game's, also after the game has idled a while: the marker moves.
    // Down is held briefly with the browser's own repeats, then pressed once more: the page
    // leaves the browser's repeats out (the game's keyboard makes its own, after 500 ms), so
    // the marker moves down twice.
    await page.waitForTimeout(1500);
    const down = { key: "ArrowDown", code: "ArrowDown", windowsVirtualKeyCode: 40 };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...down });
    for (let i = 0; i < 8; i++) {
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", autoRepeat: true, ...down });
    }
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...down });
    await page.keyboard.press("ArrowDown");
    await expectPicture(page, "new_garage_marker.png");

    // Pause: the game stands with the mark in the middle of the picture until a key, which the
    // game does not get (Down would move the marker).
    await page.keyboard.press("Pause");
    {
      let mark = 0;
      let elsewhere = 0;
      for (const until = Date.now() + 3000; Date.now() < until && mark < 200;) {
        mark = await differingRows(page, "new_garage_marker.png", 79, 119);
        elsewhere = (await differingRows(page, "new_garage_marker.png", 0, 78)) +
          (await differingRows(page, "new_garage_marker.png", 120, 199));
      }
      if (mark >= 200 && elsewhere === 0) ok(`Pause: the mark over the picture (${mark} pixels)`);
      else fail(`paused, ${mark} pixels differ in the middle and ${elsewhere} elsewhere`);
    }
    await page.keyboard.press("ArrowDown");
    await expectPicture(page, "new_garage_marker.png");

    if (measure) {
      // The renderer's processor use while the game waits in the garage's keyboard loop.
      // The page counts its pauses and how long the game ran between them.
      const marks = ["--type=renderer", profile];
      const stats = () => page.evaluate(() => ({ ...Module.kiihdytys.stats }));
      const statsBefore = await stats();
      const before = cpuSeconds(marks);
      const start = process.hrtime.bigint();
      await page.waitForTimeout(10000);
      const seconds = Number(process.hrtime.bigint() - start) / 1e9;
      const used = cpuSeconds(marks) - before;
      const statsAfter = await stats();
      const pauses = (statsAfter.pauses - statsBefore.pauses) / seconds;
      const runMs = (statsAfter.runMs - statsBefore.runMs) / seconds;
      gameIdleShare = used / seconds;
      console.log(
        `measure: the renderer used ${((100 * used) / seconds).toFixed(2)} % of a core` +
          ` idling in the garage for ${seconds.toFixed(1)} s: ${pauses.toFixed(0)} pauses a` +
          ` second, the game running ${((100 * runMs) / 1000).toFixed(2)} % of the time`,
      );
    }

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, {
      timeout: kPictureTimeoutMs,
    });
    if (await page.locator("#quit").isVisible()) {
      ok("Esc in the garage: the page says the game has ended");
    } else {
      fail("after Esc the page does not say the game has ended");
    }

    // The career was kept in the tab's storage: the page offers it, and takes it up in the same
    // garage after the reload.
    const keptButton = page.locator("#continue");
    if (await keptButton.isVisible()) {
      ok("a career is kept: the page offers to continue it");
      await keptButton.click();
      await page.waitForURL(/[?]continue/);
      await page.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 30000,
      });
      // The garage as it was left, the marker moved down twice.
      await expectPicture(page, "new_garage_marker.png");
    } else {
      fail("no button to continue after a career was played");
    }

    // A second tab asking for the same career while this one plays it: it says so in the line
    // under its screen and starts a new career at the title screen.
    {
      const second = await context.newPage();
      await second.goto(`${url}?continue`);
      await second.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 30000,
      });
      // The title screen below the page's button to continue a career, which stands over the
      // top rows.
      let below = -1;
      for (const until = Date.now() + kPictureTimeoutMs; Date.now() < until && below !== 0;) {
        below = await differingRows(second, "title_screen.png", 16, 199);
      }
      const warning = second.locator("#warning");
      const line = (await warning.textContent()) ?? "";
      if (below === 0 && (await warning.isVisible()) && /another game/.test(line) &&
          !(await second.locator("#keys").isVisible())) {
        ok(`a second tab on the same career says so: "${line}"`);
      } else {
        fail(`a second tab on the same career: "${line}", ${below} pixels off the title screen`);
      }
      await second.close();
    }

    // Offline: the service worker, once it controls the page, serves the page and the game from
    // its copy (also under another query), and the kept career comes back; the mute is
    // remembered.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await page.goto(url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
      timeout: kPictureTimeoutMs,
    });
    await context.setOffline(true);
    await page.goto(`${url}?continue`);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, {
      timeout: 30000,
    });
    await expectPicture(page, "new_garage_marker.png");
    if ((await page.locator("#mute").getAttribute("aria-pressed")) === "true") {
      ok("offline, the page came back with the sound still off");
    } else {
      fail("the mute was not kept over a reload");
    }
    await context.setOffline(false);

    // "?scale=nearest" keeps the canvas at the screen's own size, each pixel a crisp block.
    await page.goto(`${url}?scale=nearest`);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, {
      timeout: 30000,
    });
    const nearest = await page.evaluate(() => {
      const c = document.getElementById("screen");
      return { rendering: getComputedStyle(c).imageRendering, backing: [c.width, c.height] };
    });
    if (nearest.rendering === "pixelated" && nearest.backing[0] === 640 &&
        nearest.backing[1] === 200) {
      ok("with ?scale=nearest the canvas keeps 640x200 and crisp blocks");
    } else {
      fail(`with ?scale=nearest: ${nearest.backing.join("x")}, ${nearest.rendering}`);
    }

    // A browser that prefers Finnish gets the page's words in Finnish.
    const finnish = await context.browser()?.newContext?.({ locale: "fi-FI" });
    const fiPage = finnish ? await finnish.newPage() : await context.newPage();
    if (!finnish) {
      await fiPage.addInitScript(() => {
        Object.defineProperty(navigator, "languages", { get: () => ["fi-FI", "fi"] });
      });
    }
    await fiPage.goto(url);
    await fiPage.waitForFunction(() => document.body.dataset.state === "running", null, {
      timeout: 30000,
    });
    await checkWords(fiPage, "fi", {
      keys: "välilyönti valitsee",
      // On or off, as this browser's profile left it.
      mute: "Äänet p",
      continue: "Jatka uraa",
      again: "Pelaa uudelleen",
    });
    await fiPage.close();
    if (finnish) await finnish.close();

    // Stored careers that are bad: one nested 5000 deep, one of 1.5 MiB. The page still loads,
    // says what is wrong in one line under the screen and renames nothing; taking up a career
    // sets them aside, the line naming the key with one slash after the folder.
    {
      const bad = await context.newPage();
      await bad.goto(url);
      await bad.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 30000,
      });
      await bad.evaluate(() => {
        const deep = "[".repeat(5000) + "]".repeat(5000);
        localStorage.setItem("kiihdytys/careers/Deep-1.json",
                             `{"format": "kiihdytys-career", "version": ${deep}}`);
        localStorage.setItem("kiihdytys/careers/Big-1.json", " ".repeat(1536 * 1024));
      });
      const lineAfter = async (address) => {
        await bad.goto(address);
        await bad.waitForFunction(() => document.body.dataset.state === "running", null, {
          timeout: 30000,
        });
        return (await bad.locator("#warning").textContent()) ?? "";
      };
      const listed = await lineAfter(url);
      const kept = await bad.evaluate(() => Object.keys(localStorage).filter((k) => /Deep|Big/.test(k)));
      if (/nested deeper than 8; passed over/.test(listed) && kept.length === 2) {
        ok(`bad stored careers: the page loads and says "${listed}"`);
      } else {
        fail(`bad stored careers: the line says "${listed}", stored ${kept.join(", ")}`);
      }
      const taken = await lineAfter(`${url}?continue`);
      if (/set aside as Deep-1\.json\.broken-/.test(taken) && !taken.includes("//")) {
        ok(`taken up, a bad stored career is set aside: "${taken}"`);
      } else {
        fail(`taken up, the line says "${taken}"`);
      }
      await bad.evaluate(() => {
        for (const k of Object.keys(localStorage)) {
          if (/Deep|Big/.test(k)) localStorage.removeItem(k);
        }
      });
      await bad.close();
    }
    await recordedSession(context, url);
    if (measure && gameIdleShare !== null) {
      // The same browser with nothing but an empty page open, for the idle garage to be set
      // beside.
      const empty = await context.newPage();
      await empty.goto("about:blank");
      for (const other of context.pages()) if (other !== empty) await other.close();
      await empty.waitForTimeout(1000);
      const marks = ["--type=renderer", profile];
      const before = cpuSeconds(marks);
      const start = process.hrtime.bigint();
      await empty.waitForTimeout(10000);
      const seconds = Number(process.hrtime.bigint() - start) / 1e9;
      const emptyShare = (cpuSeconds(marks) - before) / seconds;
      const ratio = emptyShare > 0 ? gameIdleShare / emptyShare : Infinity;
      console.log(
        `measure: an empty page's renderer used ${(100 * emptyShare).toFixed(2)} % of a core;` +
          ` the idle garage ${ratio.toFixed(1)} times that (target at most 1.5):` +
          ` ${ratio <= 1.5 ? "ok" : "OUT"}`,
      );
    }

    if (problems.length === 0) {
      ok("no errors on the page");
    } else {
      fail(`the page reported: ${problems.join("; ")}`);
    }
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (e) {
  fail(e.stack ?? String(e));
}
finish("web");

// What the page's browser tests share: Debian's Chromium, the canvas taken back to the screen's
// 640x200 pixels and compared with the replay tool's golden pictures, the checks' tally, and
// the renderer's processor time.

import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import pngjs from "pngjs";

const { PNG } = pngjs;
export const kWidth = 640;
export const kHeight = 200;
export const kGolden = resolve(dirname(fileURLToPath(import.meta.url)), "..", "golden");
// How long a picture may take to appear after the keys that make it.
export const kPictureTimeoutMs = 10000;
// Chromium's switches for a quiet headless run.
export const kChromiumArgs = [
  "--headless",
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

let passed = 0;
let failed = 0;
export function ok(what) {
  passed++;
  console.log(`ok: ${what}`);
}
export function fail(what) {
  failed++;
  console.log(`FAIL: ${what}`);
}
// Prints the tally under `name` and exits: 0 when every check passed, 1 when one failed.
export function finish(name) {
  console.log(`${name}: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

// A fresh folder for what a run leaves behind (screenshots of failures).
export function freshFolder(name) {
  const work = resolve(name);
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  return work;
}

export function findChromium() {
  for (const dir of (process.env.PATH ?? "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        const path = join(dir, name);
        execFileSync(path, ["--version"], { stdio: "ignore" });
        return path;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// The screenshot taken back to the screen: each pixel read at the centre of its block. `box` is
// where the screen is in the screenshot, in its pixels (the whole of it by default).
export function sample(png, box = { x: 0, y: 0, w: png.width, h: png.height }) {
  const rgb = new Uint8Array(kWidth * kHeight * 3);
  for (let y = 0; y < kHeight; y++) {
    const sy = Math.floor(box.y + ((y + 0.5) * box.h) / kHeight);
    for (let x = 0; x < kWidth; x++) {
      const sx = Math.floor(box.x + ((x + 0.5) * box.w) / kWidth);
      const from = (sy * png.width + sx) * 4;
      const to = (y * kWidth + x) * 3;
      rgb[to] = png.data[from];
      rgb[to + 1] = png.data[from + 1];
      rgb[to + 2] = png.data[from + 2];
    }
  }
  return rgb;
}

// The canvas as the screen's pixels: { shot, png, rgb }. An element's screenshot is cut at
// whole CSS pixels, so where the canvas may sit at a fraction of one (a phone's centred
// layout), `exact` takes the whole window and reads the canvas where it really is.
export async function shootScreen(page, exact = false) {
  if (!exact) {
    const shot = await page.locator("#screen").screenshot();
    const png = PNG.sync.read(shot);
    return { shot, png, rgb: sample(png) };
  }
  const where = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, scale: devicePixelRatio };
  });
  const shot = await page.screenshot();
  const png = PNG.sync.read(shot);
  const s = where.scale;
  const box = { x: where.x * s, y: where.y * s, w: where.w * s, h: where.h * s };
  return { shot, png, rgb: sample(png, box) };
}

export function writeRgb(path, rgb) {
  const png = new PNG({ width: kWidth, height: kHeight });
  for (let i = 0; i < kWidth * kHeight; i++) {
    png.data[i * 4] = rgb[i * 3];
    png.data[i * 4 + 1] = rgb[i * 3 + 1];
    png.data[i * 4 + 2] = rgb[i * 3 + 2];
    png.data[i * 4 + 3] = 255;
  }
  writeFileSync(path, PNG.sync.write(png));
}

// What differs between the sampled screenshot and the golden picture: null when nothing.
export function difference(rgb, golden) {
  let count = 0;
  let first = null;
  for (let i = 0; i < kWidth * kHeight; i++) {
    const a = [rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]];
    const b = [golden.data[i * 4], golden.data[i * 4 + 1], golden.data[i * 4 + 2]];
    // A masked pixel (alpha 0) may be anything.
    if (golden.data[i * 4 + 3] === 0) continue;
    if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) {
      if (count++ === 0) first = `(${i % kWidth},${Math.floor(i / kWidth)}) is ${a} not ${b}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ, first ${first}`;
}

// Screenshots the canvas until it shows the golden picture, or the time is up.
// `mask` lists rectangles of the screen [x0, y0, x1, y1) left out of the comparison: what
// depends on the wall clock (a random draw per idle pass of the garage). `exact`: shootScreen.
export async function expectPicture(page, name, work, { mask = [], exact = false } = {}) {
  const golden = PNG.sync.read(readFileSync(join(kGolden, name)));
  if (golden.width !== kWidth || golden.height !== kHeight) {
    fail(`${name} is ${golden.width}x${golden.height}, not the screen's size`);
    return;
  }
  for (const [x0, y0, x1, y1] of mask) {
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) golden.data[(y * kWidth + x) * 4 + 3] = 0;
    }
  }
  const until = Date.now() + kPictureTimeoutMs;
  for (;;) {
    const { shot, png, rgb } = await shootScreen(page, exact);
    const diff = difference(rgb, golden);
    if (!diff) {
      const but = mask.length > 0 ? ` (but ${mask.length} masked parts)` : "";
      ok(`${name}: the canvas (${png.width}x${png.height}) shows the replay's picture${but}`);
      return;
    }
    if (Date.now() > until) {
      const base = join(work, name.replace(/\.png$/, ""));
      writeFileSync(`${base}_shot.png`, shot);
      writeRgb(`${base}_sampled.png`, rgb);
      fail(`${name}: ${diff} (screenshot and sampled picture in ${work})`);
      return;
    }
    await page.waitForTimeout(100);
  }
}

// Processor time (user and system, in seconds) of the processes whose command line has all of
// `marks`.
export function cpuSeconds(marks) {
  const tick = 100;  // USER_HZ on Linux
  let total = 0;
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!marks.every((m) => cmdline.includes(m))) continue;
      // Each thread's time on a processor in nanoseconds, where the kernel keeps it; else the
      // process's in clock ticks.
      let threads = 0;
      try {
        for (const task of readdirSync(`/proc/${pid}/task`)) {
          const schedstat = readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8");
          threads += Number(schedstat.split(" ")[0]);
        }
      } catch {
        threads = 0;
      }
      if (threads > 0) {
        total += threads / 1e9;
        continue;
      }
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

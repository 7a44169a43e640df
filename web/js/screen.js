// Presenting the game's pictures: the canvas, its sharp enlargement, and when a picture the
// game hands over goes up (at once, or at the next display refresh).
"use strict";

Kiihdytys.screen = (function () {
  const k = Kiihdytys;
  const kWidth = 640;
  const kHeight = 200;
  let canvas = null;
  let context = null;
  // Sharp pixels, as on the desktop: the screen enlarged by whole numbers with nearest pixels,
  // then filtered linearly by the page down to its 4:3 box. "?scale=nearest" keeps each pixel
  // a block of the nearest window pixels.
  let sharp = true;
  let screen = null;
  let screenContext = null;
  // The picture waiting to go up: its pixels (640x200, four bytes a pixel) in the game's memory.
  let pixels = null;
  // The rows of it that changed since the last picture went up.
  let firstRow = 0;
  let endRow = kHeight;
  let due = false;
  let lastPut = -1e9;

  // The enlargement of the screen's rows from..to-1 (all of them when the canvas's size
  // changes): whole numbers across and down, so each row is a band of its own.
  function enlarge(from = 0, to = kHeight) {
    const box = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const width = kWidth * Math.max(1, Math.ceil((box.width * dpr) / kWidth));
    const height = kHeight * Math.max(1, Math.ceil((box.height * dpr) / kHeight));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      from = 0;
      to = kHeight;
    }
    context.imageSmoothingEnabled = false;
    const down = height / kHeight;
    context.drawImage(screen, 0, from, kWidth, to - from, 0, from * down, width, (to - from) * down);
  }

  function put() {
    due = false;
    const image = new ImageData(pixels(), kWidth, kHeight);
    const rows = endRow - firstRow;
    if (sharp) {
      screenContext.putImageData(image, 0, 0, 0, firstRow, kWidth, rows);
      enlarge(firstRow, endRow);
    } else {
      context.putImageData(image, 0, 0, 0, firstRow, kWidth, rows);
    }
    firstRow = kHeight;
    endRow = 0;
    lastPut = performance.now();
    k.stats.pictures++;
    k.stats.lastPictureMs = lastPut;
    if (k.waiting && !document.body.dataset.readyMs) {
      document.body.dataset.readyMs = String(Math.round(lastPut));
      document.body.dataset.state = "running";
    }
  }

  function open() {
    canvas = document.getElementById("screen");
    context = canvas.getContext("2d", { alpha: false });
    sharp = new URLSearchParams(location.search).get("scale") !== "nearest";
    screen = document.createElement("canvas");
    screen.width = kWidth;
    screen.height = kHeight;
    screenContext = screen.getContext("2d", { alpha: false });
    if (sharp) {
      canvas.style.imageRendering = "auto";
      // The box changes with the window, the orientation and the controls shown or not; the
      // whole picture is enlarged again.
      new ResizeObserver(() => enlarge()).observe(canvas);
    }
  }

  // A picture to show, read through `view` (a function giving its bytes, as the game's memory
  // may move), of which the rows first..end-1 changed: at once when the last one went up a display refresh ago or more (a game behind
  // the clock hands few), else at the next refresh.
  function frame(view, first = 0, end = kHeight) {
    pixels = view;
    firstRow = Math.min(firstRow, first);
    endRow = Math.max(endRow, end);
    if (performance.now() - lastPut >= 15) {
      put();
    } else if (!due) {
      due = true;
      requestAnimationFrame(() => {
        if (due) put();
      });
    }
  }

  return { open, frame, width: kWidth, height: kHeight };
})();

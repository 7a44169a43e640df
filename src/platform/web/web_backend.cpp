#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/caret.h"
#include "platform/dom_keys.h"

// The page's side, in JavaScript. Its state lives in Module.kiihdytys. The browser runs it only
// while the game is paused at a wait point, so whatever it reads of the game's memory is a
// picture from a wait point. (The C++ formatter would break its operators.)
// clang-format off

// The canvas, the keyboard and the sound. Key presses wait in a queue until the game looks.
EM_JS(void, web_open, (), {
  var k = {
    keys : [],
    hidden : document.hidden,
    lastPut : -1e9,
    framePtr : 0,
    frameDue : false,
    waiting : false,
    audio : null,
    // Resolves the idle pause early when a key comes (web_sleep).
    wake : null,
    // Where the page's processor time goes: pauses, and the time the game ran between them.
    stats : {pauses : 0, runMs : 0, resumedAt : performance.now()}
  };
  Module.kiihdytys = k;
  var canvas = document.getElementById("screen");
  k.context = canvas.getContext("2d", {alpha : false});
  // Sharp pixels, as on the desktop: the screen enlarged by whole numbers with nearest pixels,
  // then filtered linearly by the page down to its 4:3 box. "?scale=nearest" keeps each pixel
  // a block of the nearest window pixels.
  k.sharp = new URLSearchParams(location.search).get("scale") !== "nearest";
  k.screen = document.createElement("canvas");
  k.screen.width = 640;
  k.screen.height = 200;
  k.screenContext = k.screen.getContext("2d", {alpha : false});
  if (k.sharp) canvas.style.imageRendering = "auto";
  k.enlarge = function() {
    var box = canvas.getBoundingClientRect();
    var dpr = window.devicePixelRatio || 1;
    var width = 640 * Math.max(1, Math.ceil(box.width * dpr / 640));
    var height = 200 * Math.max(1, Math.ceil(box.height * dpr / 200));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    k.context.imageSmoothingEnabled = false;
    k.context.drawImage(k.screen, 0, 0, width, height);
  };
  if (k.sharp) window.addEventListener("resize", k.enlarge);
  k.put = function() {
    k.frameDue = false;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, k.framePtr, 640 * 200 * 4);
    if (k.sharp) {
      k.screenContext.putImageData(new ImageData(pixels, 640, 200), 0, 0);
      k.enlarge();
    } else {
      k.context.putImageData(new ImageData(pixels, 640, 200), 0, 0);
    }
    k.lastPut = performance.now();
    if (k.waiting && !document.body.dataset.readyMs) {
      document.body.dataset.readyMs = String(Math.round(k.lastPut));
      document.body.dataset.state = "running";
    }
  };

  k.startSound = function() {
    if (k.audio !== null) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    k.audio = false;
    if (!Context) return;
    try {
      var ctx = new Context();
      var osc = ctx.createOscillator();
      var gain = ctx.createGain();
      var master = ctx.createGain();
      osc.type = "square";
      gain.gain.value = 0;
      master.gain.value = k.muted ? 0 : 1;
      osc.connect(gain);
      gain.connect(master);
      master.connect(ctx.destination);
      osc.start();
      k.audio = {
        ctx : ctx,
        osc : osc,
        gain : gain,
        master : master,
        anchored : false,
        anchorGame : 0,
        anchorAudio : 0,
        lastEnd : -1,
        lastRamp : 0,
        lastAudible : false,
        // A running sound context costs the audio threads a core's percent or two even when
        // silent, so it sleeps until the first tone (web_tone wakes it) as after every tone.
        quietTimer : setTimeout(function() {
          if (ctx.currentTime > k.audio.lastEnd + 0.5) ctx.suspend();
        }, 1000)
      };
    } catch (e) {
      k.audio = false;
    }
  };

  // The sound off and on (the page's button, Ctrl+M), kept for the next visit. The game's tones
  // go on as before, only unheard, so its pace stays the same.
  k.muted = false;
  try {
    k.muted = localStorage.getItem("kiihdytys.muted") === "1";
  } catch (e) {
  }
  var muteButton = document.getElementById("mute");
  k.setMuted = function(muted) {
    k.muted = muted;
    try {
      localStorage.setItem("kiihdytys.muted", muted ? "1" : "0");
    } catch (e) {
    }
    if (k.audio) k.audio.master.gain.value = muted ? 0 : 1;
    if (muteButton) {
      muteButton.setAttribute("aria-pressed", muted ? "true" : "false");
      muteButton.textContent = muted ? "Ääni pois" : "Ääni päällä";
    }
  };
  k.setMuted(k.muted);
  if (muteButton) {
    // The button never takes the keyboard's focus, so Space stays the game's.
    muteButton.addEventListener("mousedown", function(e) { e.preventDefault(); });
    muteButton.addEventListener("click", function() {
      k.startSound();
      k.setMuted(!k.muted);
      muteButton.blur();
    });
  }

  k.toggleFullscreen = function() {
    try {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        var p = document.documentElement.requestFullscreen();
        if (p) p.catch(function() {});
      }
    } catch (e) {
    }
  };

  var named = {
    " " : 1, "Spacebar" : 1, "Escape" : 1, "Esc" : 1, "Enter" : 1, "Backspace" : 1,
    "ArrowUp" : 1, "ArrowDown" : 1, "ArrowLeft" : 1, "ArrowRight" : 1, "Up" : 1, "Down" : 1,
    "Left" : 1, "Right" : 1, "F1" : 1, "Tab" : 1, "F2" : 1, "F3" : 1, "F4" : 1, "F5" : 1,
    "F6" : 1, "F7" : 1, "F8" : 1, "F9" : 1, "F10" : 1, "Home" : 1, "End" : 1, "PageUp" : 1,
    "PageDown" : 1, "Insert" : 1, "Delete" : 1, "Del" : 1
  };
  // Each physical key gets a small number, so that its release finds its press.
  var ids = {};
  var nextId = 0;
  var idOf = function(e) {
    var name = e.code || e.key;
    if (!(name in ids)) ids[name] = nextId++;
    return ids[name];
  };
  // Presses (0), releases (1) and the page losing the keyboard (2) wait in order.
  window.addEventListener("keydown", function(e) {
    k.startSound();
    if ((e.key === "Enter" && e.altKey) || e.key === "F11") {
      e.preventDefault();
      if (!e.repeat) k.toggleFullscreen();
      return;
    }
    if (e.ctrlKey && !e.altKey && (e.key === "m" || e.key === "M")) {
      e.preventDefault();
      if (!e.repeat) k.setMuted(!k.muted);
      return;
    }
    var typed = Array.from(e.key).length === 1 && !e.metaKey && !(e.ctrlKey && !e.altKey);
    if (named[e.key] || typed) e.preventDefault();
    // The browser's own repeats are left out: the game's keyboard makes its own.
    if (e.repeat) return;
    if (k.keys.length < 64) {
      k.keys.push([ 0, e.key, (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0),
                    idOf(e) ]);
    }
    if (k.wake) k.wake();
  });
  window.addEventListener("keyup", function(e) { k.keys.push([ 1, e.key, 0, idOf(e) ]); });
  window.addEventListener("blur", function() { k.keys.push([ 2, "", 0, 0 ]); });
  window.addEventListener("pointerdown", function() { k.startSound(); });
  // A hidden tab: the game stands at its next look, and what sounds or is to sound goes quiet.
  k.title = document.title;
  document.addEventListener("visibilitychange", function() {
    k.hidden = document.hidden;
    document.title = k.hidden ? k.title + " - tauko" : k.title;
    var a = k.audio;
    if (k.hidden && a) {
      var now = a.ctx.currentTime;
      a.gain.gain.cancelScheduledValues(now);
      a.gain.gain.setValueAtTime(0, now);
      a.anchored = false;
      a.lastEnd = -1;
      a.lastAudible = false;
    }
  });
});

// Whether the tab is hidden.
EM_JS(int, web_hidden, (), { return Module.kiihdytys.hidden ? 1 : 0; });

// The oldest waiting key event: its key value into buffer, and as the result its modifiers,
// what it was (shifted by 4) and the key's number (shifted by 8); -1 when none waits.
EM_JS(int, web_take_key, (char* buffer, int size), {
  var k = Module.kiihdytys;
  if (!k.keys.length) return -1;
  var e = k.keys.shift();
  stringToUTF8(e[1], buffer, size);
  return e[2] | (e[0] << 4) | (e[3] << 8);
});

EM_JS(void, web_drop_keys, (), { Module.kiihdytys.keys.length = 0; });

// Hands the page control for ms milliseconds; with wakeOnKey, a key press (or one already
// waiting) ends the pause at once.
EM_ASYNC_JS(void, web_sleep, (int ms, int wakeOnKey), {
  var k = Module.kiihdytys;
  var now = performance.now();
  k.stats.pauses++;
  k.stats.runMs += now - k.stats.resumedAt;
  await new Promise(function(resolve) {
    if (wakeOnKey && k.keys.length) {
      resolve();
      return;
    }
    var timer = setTimeout(function() {
      k.wake = null;
      resolve();
    }, ms);
    if (wakeOnKey) {
      k.wake = function() {
        k.wake = null;
        clearTimeout(timer);
        resolve();
      };
    }
  });
  k.stats.resumedAt = performance.now();
});

// A picture at rgba (640x200, four bytes a pixel) to show: at once when the last one went up a
// display refresh ago or more (a game behind the clock hands few), else at the next refresh.
EM_JS(void, web_frame, (const void* rgba), {
  var k = Module.kiihdytys;
  k.framePtr = rgba;
  if (performance.now() - k.lastPut >= 15) {
    k.put();
  } else if (!k.frameDue) {
    k.frameDue = true;
    requestAnimationFrame(function() {
      if (k.frameDue) k.put();
    });
  }
});

// The game has asked for input for the first time: the title screen is up with its next
// picture.
EM_JS(void, web_waiting, (), { Module.kiihdytys.waiting = true; });

// One tone on the sound's clock. The first tone after a quiet spell pins game time to the
// sound's clock a moment ahead (plus however far the game is ahead of the wall clock); the tones
// after it keep their distances from it. A tone whose place has passed starts at once and moves
// the pin with it. One oscillator plays them all, so its phase runs on; the level ramps where
// sound starts and stops, and a tone that starts where the one before ends joins it.
EM_JS(void, web_tone, (double aheadMs, double startMs, double freqHz, double lengthMs), {
  var a = Module.kiihdytys.audio;
  if (!a || !(lengthMs > 0)) return;
  var ctx = a.ctx;
  if (ctx.state === "suspended") ctx.resume();
  var now = ctx.currentTime;
  if (!a.anchored || now > a.lastEnd + 0.5) {
    a.anchored = true;
    a.anchorGame = startMs;
    a.anchorAudio = now + 0.03 + Math.max(0, aheadMs) / 1000;
  }
  var start = a.anchorAudio + (startMs - a.anchorGame) / 1000;
  if (start < now) {
    a.anchorAudio += now - start;
    start = now;
  }
  var end = start + lengthMs / 1000;
  var audible = freqHz >= 37 && freqHz <= 20000 && freqHz < 0.45 * ctx.sampleRate;
  if (audible) {
    var g = a.gain.gain;
    var level = 0.2;
    var ramp = Math.min(0.0015, (end - start) / 2);
    var joined = a.lastAudible && Math.abs(start - a.lastEnd) < 0.5 / ctx.sampleRate &&
                 a.lastEnd - a.lastRamp > now;
    if (joined) {
      g.cancelScheduledValues(a.lastEnd - a.lastRamp / 2);
    } else {
      g.setValueAtTime(0, start);
      g.linearRampToValueAtTime(level, start + ramp);
    }
    a.osc.frequency.setValueAtTime(freqHz, start);
    g.setValueAtTime(level, end - ramp);
    g.linearRampToValueAtTime(0, end);
    a.lastRamp = ramp;
  }
  a.lastEnd = end;
  a.lastAudible = audible;
  clearTimeout(a.quietTimer);
  a.quietTimer = setTimeout(function() {
    if (ctx.currentTime > a.lastEnd + 0.5) ctx.suspend();
  }, (end - now) * 1000 + 1000);
});

EM_JS(void, web_ended, (int won), {
  document.body.dataset.state = "ended";
  document.getElementById(won ? "won" : "quit").hidden = false;
  document.getElementById("ended").hidden = false;
});

// clang-format on

namespace kiihdytys::platform {
namespace {

// Red, green, blue, alpha in memory order: the canvas's ImageData.
constexpr PixelLayout kRgbaBytes{0, 8, 16, 24};

Nanos wall_now() {
  return std::llround(emscripten_get_now() * static_cast<double>(kNanosPerMs));
}

double to_ms(Nanos t) {
  return static_cast<double>(t) / static_cast<double>(kNanosPerMs);
}

}  // namespace

WebBackend::WebBackend()
    : lut_(make_pixel_lut(kRgbaBytes)),
      rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

void WebBackend::open() {
  web_open();
  pacer_.start(0, wall_now());
}

void WebBackend::take_keys(KeyBuffer& keys, Nanos now) {
  char key[64];
  for (;;) {
    const int event = web_take_key(key, sizeof key);
    if (event < 0) return;
    const int id = event >> 8;
    switch ((event >> 4) & 3) {
      case kKeyPressed:
        // A full buffer drops what comes, as on the PC.
        typematic_.press(keys, id, dom_key(key, static_cast<unsigned>(event & 15)), now);
        break;
      case kKeyReleased:
        typematic_.release(keys, id);
        break;
      default:
        typematic_.release_all(keys);
        break;
    }
  }
}

bool WebBackend::drop_keys() {
  char key[64];
  bool any = false;
  for (int event; (event = web_take_key(key, sizeof key)) >= 0;) {
    if (((event >> 4) & 3) == kKeyPressed) any = true;
  }
  return any;
}

void WebBackend::hand_frame(const Machine& machine) {
  const std::optional<LineInput> caret = caret_at(machine.line_input(), wall_now());
  if (handed_ && machine.picture_version() == handedVersion_ && caret == handedCaret_) return;
  convert_frame(machine.screen().pixels(), lut_, rgba_.data(), kScreenWidth * 4);
  if (caret) draw_caret(*caret, lut_, rgba_.data(), kScreenWidth * 4);
  handed_ = true;
  handedVersion_ = machine.picture_version();
  handedCaret_ = caret;
  web_frame(rgba_.data());
}

void WebBackend::stand(Machine& machine) {
  hand_frame(machine);
  while (web_hidden()) emscripten_sleep(100);
  // No catching up: the game goes on from where it stood.
  pacer_.start(machine.now(), wall_now());
}

void WebBackend::look(Machine& machine) {
  if (web_hidden()) stand(machine);
  const Nanos wall = wall_now();
  switch (idle_.catch_up(pacer_.ahead(machine.now(), wall), wall)) {
    case IdlePause::CatchUp::Polling:
      return;
    case IdlePause::CatchUp::Done:
      take_keys(machine.keys(), machine.now());
      return;
    case IdlePause::CatchUp::None:
    case IdlePause::CatchUp::Stalled:
      break;
  }
  const auto pause = pacer_.pause(machine.now(), wall);
  if (!pause) return;
  hand_frame(machine);
  // A held key's repeats come on time, not after a rest.
  if (*pause > 0 && machine.keys().empty() && idle_.idle(machine.now()) &&
      !typematic_.repeating()) {
    // An idle game need not wake the page every few milliseconds; the name line's cursor
    // still blinks on time.
    web_sleep(static_cast<int>(idle_pause(wall, machine) / kNanosPerMs), 1);
    pacer_.resumed(wall_now());
    idle_.paused(wall_now());
    return;
  }
  web_sleep(static_cast<int>((*pause + kNanosPerMs / 2) / kNanosPerMs), 0);
  pacer_.resumed(wall_now());
  // Key presses reach the page only while the game is paused.
  take_keys(machine.keys(), machine.now());
}

Nanos WebBackend::idle_pause(Nanos wall, const Machine& machine) const {
  if (!machine.line_input()) return IdlePause::kPause;
  const Nanos flip = (wall / kCaretBlink + 1) * kCaretBlink;
  return std::clamp<Nanos>(flip - wall + kNanosPerMs, kNanosPerMs, IdlePause::kPause);
}

void WebBackend::wait_point(Machine& machine, WaitKind kind) {
  if (kind == WaitKind::Poll && !asked_) {
    asked_ = true;
    web_waiting();
  }
  idle_.wait_point(machine.now(), kind == WaitKind::Poll, machine.picture_version());
  typematic_.tick(machine.keys(), machine.now());
  machine.look_at(machine.now() + WallPacer::kLongestUnseen);
  if (!pacer_.due(machine.now())) return;
  look(machine);
}

void WebBackend::time_passed(Machine& machine) {
  // A long stretch of the game's work is anything but idle.
  idle_.wait_point(machine.now(), false, machine.picture_version());
  machine.look_at(machine.now() + WallPacer::kProgressStep);
  look(machine);
}

void WebBackend::tone_started(const Tone& tone) {
  web_tone(to_ms(pacer_.ahead(tone.start, wall_now())), to_ms(tone.start), tone.freqHz,
           to_ms(tone.length));
}

void WebBackend::program_ended(Machine& machine) {
  hand_frame(machine);
}

void WebBackend::linger() {
  // Keys pressed while the last picture was being drawn were meant for the game.
  web_drop_keys();
  while (!drop_keys()) emscripten_sleep(50);
}

void WebBackend::show_ended(bool won) {
  web_ended(won ? 1 : 0);
}

}  // namespace kiihdytys::platform

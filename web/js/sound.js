// The game's tones through Web Audio: one square-wave oscillator scheduled on the sound's clock,
// started by the player's first key or touch (browsers let a page make sound only after the
// player has done something), muted on request, hushed while the tab is hidden.
"use strict";

Kiihdytys.sound = (function () {
  // null before the first start, false where the browser has no sound, else the sound's state.
  let audio = null;
  let muted = false;

  // A running sound context costs the audio threads a core's percent or two even when silent,
  // so it sleeps until the first tone (tone() wakes it) as after every tone.
  function sleepAfter(ms) {
    const a = audio;
    clearTimeout(a.quietTimer);
    a.quietTimer = setTimeout(() => {
      if (a.ctx.currentTime > a.lastEnd + 0.5) a.ctx.suspend();
    }, ms);
  }

  function start() {
    if (audio !== null) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    audio = false;
    if (!Context) return;
    try {
      const ctx = new Context();
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      const master = ctx.createGain();
      osc.type = "square";
      gain.gain.value = 0;
      master.gain.value = muted ? 0 : 1;
      osc.connect(gain);
      gain.connect(master);
      master.connect(ctx.destination);
      osc.start();
      audio = {
        ctx,
        osc,
        gain,
        master,
        anchored: false,
        anchorGame: 0,
        anchorAudio: 0,
        lastEnd: -1,
        lastRamp: 0,
        lastAudible: false,
        quietTimer: 0,
      };
      sleepAfter(1000);
    } catch (e) {
      audio = false;
    }
  }

  function setMuted(on) {
    muted = on;
    if (audio) audio.master.gain.value = on ? 0 : 1;
  }

  // Silences what sounds or is scheduled, and lets the next tone pin the clocks afresh.
  function hush() {
    const a = audio;
    if (!a) return;
    const now = a.ctx.currentTime;
    a.gain.gain.cancelScheduledValues(now);
    a.gain.gain.setValueAtTime(0, now);
    a.anchored = false;
    a.lastEnd = -1;
    a.lastAudible = false;
  }

  // One tone on the sound's clock. The first tone after a quiet spell pins game time to the
  // sound's clock a moment ahead (plus however far the game is ahead of the wall clock); the
  // tones after it keep their distances from it. A tone whose place has passed starts at once
  // and moves the pin with it. One oscillator plays them all, so its phase runs on; the level
  // ramps where sound starts and stops, and a tone that starts where the one before ends joins
  // it.
  function tone(aheadMs, startMs, freqHz, lengthMs) {
    const a = audio;
    if (!a || !(lengthMs > 0)) return;
    const ctx = a.ctx;
    if (ctx.state === "suspended") ctx.resume();
    const now = ctx.currentTime;
    if (!a.anchored || now > a.lastEnd + 0.5) {
      a.anchored = true;
      a.anchorGame = startMs;
      a.anchorAudio = now + 0.03 + Math.max(0, aheadMs) / 1000;
    }
    let start = a.anchorAudio + (startMs - a.anchorGame) / 1000;
    if (start < now) {
      a.anchorAudio += now - start;
      start = now;
    }
    const end = start + lengthMs / 1000;
    const audible = freqHz >= 37 && freqHz <= 20000 && freqHz < 0.45 * ctx.sampleRate;
    if (audible) {
      const g = a.gain.gain;
      const level = 0.2;
      const ramp = Math.min(0.0015, (end - start) / 2);
      const joined =
        a.lastAudible &&
        Math.abs(start - a.lastEnd) < 0.5 / ctx.sampleRate &&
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
    sleepAfter((end - now) * 1000 + 1000);
  }

  return { start, setMuted, muted: () => muted, hush, tone };
})();

// The session's recording of play, and recordings given to the page to play. The game hands
// over what it recorded at every snapshot of the career (append()); the page keeps it in memory
// and, while it is small enough, in the tab's storage beside the kept career, so that a tab
// closed in the middle of a session keeps it. "Tallenna ajo" downloads it as a .txt that the
// desktop and the replay tool play. A recording dropped on the page or picked with its file
// button is kept for this tab's next load (?play), which plays it instead of a session.
"use strict";

Kiihdytys.recording = (function () {
  const k = Kiihdytys;
  // The storage's copy is bounded (about three hours of play); past it only memory keeps it.
  const kStoredLimit = 1 << 20;
  // A recording the page plays is at most this big (sessionStorage holds a few megabytes).
  const kPlayLimit = 4 << 20;
  const kStored = "kiihdytys/recording";
  const kToPlay = "kiihdytys.play";
  let text = "";

  function append(piece) {
    if (!piece) return;
    text += piece;
    if (text.length <= kStoredLimit) {
      k.storage.set(kStored, text);
    } else {
      k.storage.remove(kStored);
    }
  }

  // This session's recording, or the one the tab kept from its last session.
  function current() {
    return text || k.storage.get(kStored) || "";
  }

  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return (
      `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
      `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`
    );
  }

  function download() {
    const recorded = current();
    if (!recorded) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([recorded], { type: "text/plain" }));
    a.download = `kiihdytys-${stamp()}.txt`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // A file given to play: kept for the next load, which plays it.
  function given(file) {
    if (!file) return;
    const show = (fault) => playEnded(`${file.name}: ${fault}`);
    if (file.size > kPlayLimit) {
      show(k.words.say("playTooLarge"));
      return;
    }
    file.text().then(
      (t) => {
        try {
          window.sessionStorage.setItem(kToPlay, JSON.stringify({ name: file.name, text: t }));
        } catch (e) {
          show(k.words.say("playTooLarge"));
          return;
        }
        location.search = "?play";
      },
      () => show(k.words.say("playUnreadable")),
    );
  }

  function toPlay() {
    if (!new URLSearchParams(location.search).has("play")) return null;
    try {
      // Played once: a reload afterwards starts a session.
      const kept = JSON.parse(window.sessionStorage.getItem(kToPlay));
      window.sessionStorage.removeItem(kToPlay);
      if (kept && typeof kept.name === "string" && typeof kept.text === "string") return kept;
    } catch (e) {
      // nothing kept, or not ours
    }
    return null;
  }

  // Played to its end, or stopped at a fault: the page says which.
  function playEnded(fault) {
    const line = document.getElementById("played");
    line.textContent = fault || k.words.say("playEnded");
    line.hidden = false;
    document.getElementById("ended").hidden = false;
    document.body.dataset.state = "ended";
  }

  function open() {
    const save = document.getElementById("save-run");
    const pick = document.getElementById("play-run");
    if (save) {
      save.addEventListener("mousedown", (e) => e.preventDefault());
      save.addEventListener("click", () => {
        download();
        save.blur();
      });
    }
    if (pick) pick.addEventListener("change", () => given(pick.files[0]));
    window.addEventListener("dragover", (e) => e.preventDefault());
    window.addEventListener("drop", (e) => {
      e.preventDefault();
      given(e.dataTransfer && e.dataTransfer.files[0]);
    });
  }

  open();
  return { append, current, download, given, toPlay, playEnded };
})();

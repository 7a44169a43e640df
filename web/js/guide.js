// The guide to the screens beside the canvas (under it on a tall screen): the player opens and
// closes it with its button, the choice is kept in the tab's storage, and it shows the guide of
// the screen the game runs, which the game tells the page (web_screen, Kiihdytys.guide.screen).
// The guide itself is guide.json, the same that docs/guide.md and the manual are written from.
"use strict";

Kiihdytys.guide = (function () {

  // The port's own words, from the page's table of them (words.js).
  var say = Kiihdytys.words.say;
  var STORE = "kiihdytys/guide";

  var button = document.getElementById("guide-button");
  var panel = document.getElementById("guide");
  if (!button || !panel) return { screen: function () {} };
  panel.setAttribute("aria-label", say("guideTitle"));

  var guide = null;
  var screen = "start_up";

  function remembered() {
    try {
      return window.localStorage.getItem(STORE) === "open";
    } catch (e) {
      return false;
    }
  }
  function remember(open) {
    try {
      if (open) window.localStorage.setItem(STORE, "open");
      else window.localStorage.removeItem(STORE);
    } catch (e) {
      // A storage that refuses only forgets the choice.
    }
  }

  function element(tag, text) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function table() {
    var t = element("table");
    var head = element("tr");
    head.appendChild(element("th", say("guideText")));
    head.appendChild(element("th", say("guideMeaning")));
    t.appendChild(head);
    return t;
  }

  function render() {
    if (panel.hidden || !guide) return;
    var section = null;
    for (var i = 0; i < guide.screens.length; i++) {
      if (guide.screens[i].id === screen) section = guide.screens[i];
    }
    panel.textContent = "";
    panel.dataset.screen = screen;
    if (!section) return;
    panel.appendChild(element("h2", section.title));
    panel.appendChild(element("p", section.about));
    panel.appendChild(element("p", say("guideKeys") + section.keys));
    var t = null;
    section.texts.forEach(function (entry) {
      if (entry.heading) {
        panel.appendChild(element("h3", entry.heading));
        t = null;
        return;
      }
      if (!t) {
        t = table();
        panel.appendChild(t);
      }
      var row = element("tr");
      var cell = element("td");
      (entry.texts || [entry.text]).forEach(function (text, n) {
        if (n > 0) cell.appendChild(element("br"));
        cell.appendChild(element("b", text.replace(/\s+/g, " ").trim()));
      });
      row.appendChild(cell);
      row.appendChild(element("td", entry.en));
      t.appendChild(row);
    });
  }

  function show(open) {
    panel.hidden = !open;
    document.documentElement.classList.toggle("guide-open", open);
    button.setAttribute("aria-pressed", open ? "true" : "false");
    if (open && !guide) {
      fetch("guide.json")
        .then(function (r) {
          return r.json();
        })
        .then(function (g) {
          guide = g;
          render();
        })
        .catch(function () {});
    }
    render();
  }

  button.addEventListener("click", function () {
    var open = panel.hidden;
    remember(open);
    show(open);
    button.blur(); // Space and Enter belong to the game again
  });
  show(remembered());
  return {
    // The game's screen now running, by its id.
    screen: function (id) {
      screen = id;
      render();
    },
  };
})();

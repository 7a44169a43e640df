// The game tells the page which screen runs: an event the page's guide (guide.js) listens to.
mergeInto(LibraryManager.library, {
  kiihdytys_page_screen: function (id) {
    window.dispatchEvent(new CustomEvent("kiihdytys-screen", { detail: UTF8ToString(id) }));
  },
});

// The page's service worker: it keeps a copy of the page, the game and its icons, so that a page
// once visited plays without a network. The network comes first, so a new build is taken as soon
// as it can be fetched (and the copy updated); the copy serves only when the network fails.
"use strict";

const kCache = "kiihdytys-3";
const kFiles = [
  "./",
  "index.html",
  "kiihdytys.js",
  "kiihdytys.wasm",
  "manifest.webmanifest",
  "js/page.js",
  "js/words.js",
  "js/screen.js",
  "js/sound.js",
  "js/keys.js",
  "js/storage.js",
  "js/controls.js",
  "js/line.js",
  "js/gamepad.js",
  "js/recording.js",
  "icons/kiihdytys-32.png",
  "icons/kiihdytys-128.png",
  "icons/kiihdytys-192.png",
  "icons/kiihdytys-512.png",
  "icons/kiihdytys-maskable-512.png",
  "js/guide.js",
  "guide.json",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n !== kCache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).then(
      (response) => {
        if (!response.ok) {
          return caches.match(request, { ignoreSearch: true }).then((kept) => kept ?? response);
        }
        const copy = response.clone();
        caches.open(kCache).then((cache) => cache.put(request, copy));
        return response;
      },
      (error) =>
        caches.match(request, { ignoreSearch: true }).then((kept) => {
          if (kept) return kept;
          throw error;
        }),
    ),
  );
});

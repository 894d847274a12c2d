// The service worker: the page plays without the network after one visit. It keeps the page
// itself (the shell: the HTML, its scripts, the manifest and the icons) in the cache of this
// version of the site; the page keeps the module and the packs it fetched in the same cache
// (breezle-loader.js). A new version of the site is a new worker with a new cache; once it
// takes over, the caches of older versions are removed.
"use strict";

const VERSION = "{{VERSION}}";
const CACHE = "breezle-" + VERSION;
const SHELL = {{SHELL}};

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith("breezle-") && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// The page from the network when there is one (a new version shows at once), else the kept
// one with whatever options it was opened with; every other file from the cache first (their
// names carry their content's hash, so a kept one is never stale).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match("index.html")).then((kept) =>
        kept || Response.error())));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});

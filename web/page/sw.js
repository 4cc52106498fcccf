// The offline copy of the game: every file the page fetched is kept, and when the network does
// not answer the kept copy is used, so an installed game plays without a connection. The network
// comes first, so a new build is picked up as soon as it is reachable.
'use strict';
const CACHE = 'tarmac';
const FILES = ['./', 'index.html', 'page.js', 'tarmac.js', 'tarmac.wasm', 'tarmac.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});

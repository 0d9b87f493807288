// Velmora's service worker: keeps every file of one build in a cache named after that build, so the
// game starts with no network, and serves the page from it. A new build's worker fills its own cache
// while the old one still serves, takes over once it is complete, and deletes the old caches; a page
// already running keeps the files it has loaded. The leaderboard and anything not in the list always
// go to the network.
const version = '@VERSION@';
const files = [@FILES@];
const cacheName = 'velmora-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(
      caches.open(cacheName)
          .then((cache) => cache.addAll(files.map((file) => new Request(file, {cache: 'no-cache'}))))
          .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then((names) => Promise.all(names.filter((name) => name.startsWith('velmora-') && name !== cacheName)
                                            .map((name) => caches.delete(name))))
          .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  // The page by either name, whatever query it was opened with; files by their path in the scope.
  const path = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.includes(path)) {
    return;
  }
  event.respondWith(caches.open(cacheName)
                        .then((cache) => cache.match(path))
                        .then((cached) => cached || fetch(request)));
});

// The page asks which build this worker keeps.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) {
    event.source.postMessage({version: version, cache: cacheName});
  }
});

// The page's service worker: the page's own files kept by version, so that a start with no network plays at
// once from the cache, and a new version is fetched in the background and taken at the next start. The build
// writes this version's name and the SHA-256 of each of its files above (stamp_worker.cmake); a new build is
// a new worker, registered under its own address (sw.js?v=VERSION) by a page that finds it in version.json.
//
// Installing fetches only the files whose hash changed (the others are copied from the cache of the version
// in use) and checks every byte fetched against its hash, so that a site rebuilt while it installs is never
// kept half old, half new: the install fails and the next start tries again. Once installed it takes charge
// at once: a page already playing has loaded all its files and loads none again, and a page still loading
// them starts again (index.html), so that no start mixes two versions. Anything else (the services folder,
// the scripts) goes to the network as it would without a worker.

'use strict';

const PREFIX = 'vexilor-';
const CACHE = PREFIX + VERSION;
const HASHES = '__hashes__'; // each cache's own list of its files' hashes
const scope = new URL(self.registration.scope);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A response of an older version's cache whose file has the hash wanted, if any.
async function kept(path, hash) {
  for (const name of await caches.keys()) {
    if (!name.startsWith(PREFIX) || name === CACHE) continue;
    const cache = await caches.open(name);
    const list = await cache.match(new URL(HASHES, scope));
    if (!list) continue;
    const hashes = await list.json().catch(() => ({}));
    if (hashes[path] !== hash) continue;
    const response = await cache.match(new URL(path, scope));
    if (response) return response;
  }
  return null;
}

async function fetched(path, hash) {
  const response = await fetch(new Request(new URL(path, scope), {cache: 'no-cache'}));
  if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== hash)
    throw new Error(path + ' is not the file this version was built with');
  // The body as decoded: its type, and nothing of how it travelled (its encoding, its length on the wire).
  const type = response.headers.get('Content-Type');
  return new Response(body, {status: 200, headers: type ? {'Content-Type': type} : {}});
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [path, hash] of Object.entries(FILES)) {
      if (await cache.match(new URL(path, scope))) continue; // an install cut short got this far
      await cache.put(new URL(path, scope), (await kept(path, hash)) || (await fetched(path, hash)));
    }
    await cache.put(new URL(HASHES, scope), new Response(JSON.stringify(FILES)));
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

// The versions before this one go once it is the one in use.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = url.pathname.slice(scope.pathname.length);
  if (path === '' || (request.mode === 'navigate' && path === 'index.html')) path = 'index.html';
  if (!(path in FILES)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(new URL(path, scope))) || fetch(request);
  })());
});

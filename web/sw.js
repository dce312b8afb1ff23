// The page's service worker: keeps one build's files in one cache named by
// the build's content hash, so the game starts and plays with no network
// after one visit. package.py writes BUILD and FILES (each file of the first
// download with its SHA-256) when the page is built.
//
// A new build (a changed hash) is seen as the browser re-reads this file on
// a start: its worker fetches every file of the first download into a cache
// of its own (all or nothing) and waits. It takes over, deleting the older
// caches, once the running page has all its files (the page asks it to) or
// no page of the old build is left, so no page loads from a cache that goes
// away or gets files of two builds. Files fetched later (the input scripts
// that ?input= and ?bench= name, the scenario packs) join the build's cache
// as they arrive. A page that fetched the packs before this worker took it
// over asks for them to be kept: they are taken from the browser's HTTP
// cache (a cheap revalidation), checked against PACKS (each pack's SHA-256,
// which its name begins with, so no two builds' packs share a name) and kept.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PACKS = @PACKS@;
const PREFIX = 'mixblast-';
const CACHE = PREFIX + BUILD;

// Each file is checked against its hash: a file of another build (the host
// updated meanwhile) or a broken copy (a revalidated HTTP cache entry that
// lost its body) is fetched once more from the host itself; still wrong, the
// install fails and the build in use stays.
self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all(FILES.map(function (file) {
    return fetchChecked(file, 'no-cache').catch(function () { return fetchChecked(file, 'reload'); })
      .then(function (response) { return [file.url, response]; });
  })).then(function (responses) {
    return caches.open(CACHE).then(function (cache) {
      return Promise.all(responses.map(function (pair) { return cache.put(pair[0], pair[1]); }));
    });
  }));
});

function fetchChecked(file, mode) {
  return fetch(file.url, {cache: mode}).then(function (response) {
    if (!response.ok) throw new Error(file.url + ': HTTP ' + response.status);
    var type = response.headers.get('Content-Type') || 'application/octet-stream';
    return response.arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
        var hex = Array.from(new Uint8Array(digest), function (b) { return (b + 256).toString(16).slice(1); }).join('');
        if (hex !== file.sha256) throw new Error(file.url + ' is not the file of build ' + BUILD);
        // The body as read (decoded): only its type goes with it.
        return new Response(bytes, {headers: {'Content-Type': type}});
      });
    });
  });
}

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
  else if (event.data && Array.isArray(event.data.keep)) {
    event.waitUntil(keep(event.data.keep).then(function () {
      event.source.postMessage({kept: event.data.keep});
    }, function (error) {
      console.warn('mixblast: the scenario packs are not kept for starts without a network (' + error.message + ')');
    }));
  }
});

function keep(urls) {
  return caches.open(CACHE).then(function (cache) {
    return Promise.all(urls.filter(function (url) { return PACKS[url]; }).map(function (url) {
      return cache.match(url).then(function (hit) {
        return hit || fetchChecked({url: url, sha256: PACKS[url]}, 'default').then(function (response) {
          return cache.put(url, response);
        });
      });
    }));
  });
}

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.startsWith(PREFIX) && key !== CACHE; })
      .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page whatever its options: index.html?bench=... is index.html.
  var key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (cached) {
      if (cached) return cached;
      return fetch(request).then(function (response) {
        if (response.ok && request.mode !== 'navigate') cache.put(request, response.clone());
        return response;
      });
    });
  }));
});

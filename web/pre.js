// The page's side of the game, run before the program starts: options from
// the page address, progress kept in the browser's storage, sound unlocked by
// the first touch.

var mbOptions = new URLSearchParams(location.search);

// "index.html?bench=scripts/x.json&trace=1" becomes the program's arguments
// "bench=scripts/x.json trace=1".
Module['arguments'] = Module['arguments'] ||
  Array.from(mbOptions.entries()).map(function (kv) { return kv[0] + '=' + kv[1]; });

// The finger actions of an autoplay road (autoplay=PLAN), for a test client
// to deliver as touch events: {kind: 'press' | 'move' | 'release', x, y}.
Module['mbTouches'] = [];

// Stored settings live in /persist, a folder kept in IndexedDB: read in full
// before the program starts, copied back after each write. One copy runs at a
// time; a write during a copy starts another one after it, so the last write
// always lands. IndexedDB applies each copy as one transaction: a tab closed
// meanwhile leaves the old or the new file.
// A bench run keeps its settings in memory: it never touches the player's.
// One page of the game plays at a time: a second tab of the same site says
// the game is open elsewhere and starts (reading the store only then, so it
// sees the other page's progress) once that page has closed.
Module['mbStore'] = mbOptions.has('bench') ? 'memory' : 'browser';
Module['mbPersistedCount'] = 0;
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/persist');
  var script = mbOptions.get('bench') || mbOptions.get('input');
  if (script) fetchScript(script);
  if (Module['mbStore'] !== 'browser') return;
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('persist');
  holdGameLock(function () {
    FS.syncfs(true, function (error) {
      if (error) console.warn('mixblast: the stored progress cannot be read (' + error + '); starting at the first level');
      removeRunDependency('persist');
    });
  });
}]);

(function () {
  var copying = false, again = false;
  Module['mbPersist'] = function persist() {
    if (Module['mbStore'] !== 'browser') return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.warn('mixblast: the progress cannot be stored (' + error + ')');
      else Module['mbPersistedCount']++;
      if (again) { again = false; persist(); }
    });
  };
})();

// Calls start() while this page holds the game's lock, which it keeps for
// its life; Module.onOpenElsewhere() tells the page when another has it.
function holdGameLock(start) {
  var locks = navigator.locks;
  if (!locks) { start(); return; }  // a browser without Web Locks: no guard
  // Held until the page is left; a page the browser kept in its back-forward
  // cache starts again when shown, so it never plays without the lock.
  function play() {
    Module['mbOpenElsewhere'] = false;
    start();
    return new Promise(function (release) { window.addEventListener('pagehide', release, {once: true}); });
  }
  window.addEventListener('pageshow', function (event) { if (event.persisted) location.reload(); });
  locks.request('mixblast-game', {ifAvailable: true}, function (lock) {
    if (lock) return play();
    Module['mbOpenElsewhere'] = true;
    if (Module['onOpenElsewhere']) Module['onOpenElsewhere'](true);
    locks.request('mixblast-game', function () {
      if (Module['onOpenElsewhere']) Module['onOpenElsewhere'](false);
      return play();
    });
  });
}

// The input scripts are not in the first download: the one the page's
// options name is fetched before the program starts. A name that is not a
// plain path is left to the program, which reports the missing file.
function fetchScript(name) {
  if (!/^[\w-]+(\/[\w-]+)*\.json$/.test(name)) return;
  addRunDependency('script');
  fetch('scenes/' + name).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  }).then(function (bytes) {
    FS.mkdirTree('/scenes/' + name.replace(/\/?[^/]*$/, ''));
    FS.writeFile('/scenes/' + name, new Uint8Array(bytes));
  }).catch(function (error) {
    console.error('mixblast: the script ' + name + ' cannot be fetched (' + error.message + ')');
  }).finally(function () { removeRunDependency('script'); });
}

// Browsers start sound suspended until the user touches the page. While the
// game is paused (Module.mbHoldSound, called by the game) it stays suspended.
(function () {
  var held = false;
  function context() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  function unlock() {
    var c = context();
    if (c && c.state === 'suspended' && !held) c.resume();
  }
  Module['mbHoldSound'] = function (hold) {
    held = hold;
    var c = context();
    if (!c) return;
    if (!c.mbHeldWatch) {  // other first-touch unlockers must not start it while held
      c.mbHeldWatch = true;
      c.addEventListener('statechange', function () { if (held && c.state === 'running') c.suspend(); });
    }
    if (hold && c.state === 'running') c.suspend();
    if (!hold && c.state === 'suspended') c.resume();
  };
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, unlock, true);
  });
})();

// The page hidden, left or out of focus pauses the game at once (a hidden
// page gets no animation frames to notice it in); back in front it shows
// PAUSED until a tap.
(function () {
  function tell(hidden) {
    if (Module['calledRun'] && Module['_mb_app_hidden']) Module['_mb_app_hidden'](hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () { tell(document.hidden); });
  window.addEventListener('pagehide', function () { tell(true); });
  window.addEventListener('blur', function () { tell(true); });
  window.addEventListener('focus', function () { tell(document.hidden); });
  window.addEventListener('pageshow', function () { tell(document.hidden); });
})();

// A phone's back button goes back in the page's history: one entry of our
// own stands before the game, so "back" comes here first and becomes the
// game's Back key (SDL reads it as Escape), which pauses, steps back
// through the menu, or asks before leaving.
// Leaving the game (its menu's YES) goes back past that entry.
(function () {
  if (!window.history || !history.pushState) return;
  var leaving = false;
  Module['mbLeave'] = function () {
    leaving = true;
    history.go(-2);
  };
  history.pushState({mixblast: true}, '');
  window.addEventListener('popstate', function () {
    if (leaving) return;
    history.pushState({mixblast: true}, '');
    var key = {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true};
    window.dispatchEvent(new KeyboardEvent('keydown', key));
    window.dispatchEvent(new KeyboardEvent('keyup', key));
  });
})();

// Each scenario's models and sounds come in a pack of their own
// (/assets/packs.json, written by packs.py), fetched one after another once
// the game has drawn its first frame (the game calls Module.mbFetchPacks),
// while the player picks and stirs; the low-detail meshes of the rest come
// first. A pack's files are written where the game looks for them, then the
// game is told (mb_assets_arrived): until then it has built their objects
// from outlines and draws them empty. A stage that starts before its pack is
// in holds the game, frame by frame, and says so (Module.mbWaitForPacks(true),
// then false): the loading bar shows how much of the scenario packs is in. A
// pack that cannot be fetched is tried again, a little later each time. Once
// all are in, the service worker is asked to keep them (the page may have
// fetched them before the worker took it over).
(function () {
  var packs = null, received = 0, total = 0, arrived = false, waiting = false, afterPacks = [];
  function show() {
    if (Module['onPackProgress']) Module['onPackProgress'](waiting ? Math.min(received / Math.max(total, 1), 1) : null);
  }
  function fetchPack(pack, tries) {
    var got = 0;
    function count(bytes) {
      got += bytes;
      if (pack.needed) received += bytes;
      show();
    }
    return fetch(pack.url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var reader = response.body.getReader(), bytes = new Uint8Array(pack.bytes);
      function read() {
        return reader.read().then(function (part) {
          if (part.done) return bytes;
          if (got + part.value.length > bytes.length) throw new Error('longer than the ' + pack.bytes + ' bytes it should have');
          bytes.set(part.value, got);
          count(part.value.length);
          return read();
        });
      }
      return read();
    }).then(function (bytes) {
      if (got !== pack.bytes) throw new Error(got + ' bytes of ' + pack.bytes);
      pack.files.forEach(function (file) {
        FS.mkdirTree(file.path.replace(/\/[^/]*$/, ''));
        FS.writeFile(file.path, bytes.subarray(file.offset, file.offset + file.size));
      });
      Module['_mb_assets_arrived']();
    }).catch(function (error) {
      count(-got);
      var delay = Math.min(8, Math.pow(2, tries));
      console.warn('the ' + pack.name + ' pack cannot be fetched (' + error.message + '); trying again in ' + delay + ' s');
      return new Promise(function (again) { setTimeout(again, delay * 1000); }).then(function () {
        return fetchPack(pack, tries + 1);
      });
    });
  }
  function keepInWorker(urls) {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (event.data && event.data.kept) Module['mbPacksKept'] = true;
    });
    navigator.serviceWorker.ready.then(function (registration) {
      registration.active.postMessage({keep: urls});
    });
  }
  Module['mbPacksKept'] = false;
  Module['mbFetchPacks'] = function () {
    if (packs) return;
    try {
      packs = JSON.parse(new TextDecoder().decode(FS.readFile('/assets/packs.json'))).packs;
    } catch (error) {
      console.error('mixblast: /assets/packs.json cannot be read (' + error + '); the scenarios stay undrawn');
      packs = [];
    }
    packs.forEach(function (pack) { if (pack.needed) total += pack.bytes; });
    packs.reduce(function (before, pack) {
      return before.then(function () { return fetchPack(pack, 0); });
    }, Promise.resolve()).then(function () {
      arrived = true;
      keepInWorker(packs.map(function (pack) { return pack.url; }));
      afterPacks.splice(0).forEach(function (f) { f(); });
    });
  };
  Module['mbPacksArrived'] = function () { return arrived; };
  // Calls f once every pack is in (at once if they are).
  Module['mbAfterPacks'] = function (f) { if (arrived) f(); else afterPacks.push(f); };
  Module['mbWaitForPacks'] = function (hold) {
    Module['mbFetchPacks']();
    if (waiting !== !!hold) {
      waiting = !!hold;
      show();
    }
  };
})();

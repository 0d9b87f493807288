// The page around the game: checks the browser, shows the loading screen while the files download,
// starts the game (velmora.js), and gives it what a phone's browser needs: the back button as the
// game's back key, pause while hidden, full screen and landscape on the first tap, the offline copy
// (sw.js). Its own console lines start with "PAGE "; the game's are "INFO ..." and "ERROR ...".
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const say = (line) => console.log('PAGE ' + line);

  function showProblem(text) {
    $('problem-text').textContent = text;
    $('problem-links').classList.toggle('hidden', !started);
    $('problem').classList.remove('hidden');
    $('loading').classList.add('hidden');
    console.error('PAGE ' + text);
  }
  $('retry').addEventListener('click', () => location.reload());

  // WebAssembly is required; without WebGL the game draws in software.
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showProblem('This browser cannot run Velmora: it has no WebAssembly. Update it, or open the game in ' +
                'a recent Chrome, Firefox, Safari or Edge.');
    return;
  }
  const probe = document.createElement('canvas');
  const webgl = !!(probe.getContext('webgl2') || probe.getContext('webgl'));
  if (!webgl) {
    const note = $('note');
    note.textContent = 'WebGL is off in this browser: the game draws without it and may run slower.';
    note.classList.remove('hidden');
    say('WebGL is not available: drawing in software');
  }

  // The game's command line: the page's own (<meta name="velmora-arguments" content="--leaderboard URL">,
  // for a host that keeps the service elsewhere), then the address's: ?arg=--seed&arg=42 adds "--seed 42".
  const preset = document.querySelector('meta[name="velmora-arguments"]');
  const args = (preset ? preset.content.trim().split(/\s+/).filter(Boolean) : [])
                   .concat(new URLSearchParams(location.search).getAll('arg'));

  // Progress: the data package reports "Downloading data... (DONE/TOTAL)".
  const fill = $('fill');
  const status = $('status');
  function progress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    status.textContent = text;
  }

  let started = false;
  const canvas = $('canvas');
  canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    setStatus: (text) => {
      const counts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (counts) {
        const done = Number(counts[1]);
        const total = Number(counts[2]);
        progress(0.05 + 0.9 * done / total,
                 'Loading the game… ' + Math.floor(100 * done / total) + ' %');
      } else if (text) {
        progress(0.95, 'Starting…');
      }
    },
    monitorRunDependencies: () => {},
    onAbort: (what) => showProblem('The game stopped: ' + what + '. Reload the page to try again.'),
    postRun: [() => {
      started = true;
      gameStarted();
      // The loading screen goes once the game's first frame is on the screen.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        progress(1, 'Ready');
        const loading = $('loading');
        loading.classList.add('gone');
        setTimeout(() => loading.classList.add('hidden'), 400);
        say('Game started');
        keepOfflineCopy();
      }));
    }],
  };
  progress(0.02, 'Loading the game…');

  // Nothing of the page scrolls, zooms or opens a menu under the player's fingers.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, {passive: false});
  document.addEventListener('gesturestart', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, {passive: false});

  // The back button and gesture: a guard entry on the page's history takes the step back, the game gets
  // its back key. Browsers skip entries pushed without a tap when going back, so the guard is (re)placed
  // on a tap; a second back before the next tap leaves the page, as a phone's back does.
  let guarded = false;
  function guard() {
    if (!guarded) {
      guarded = true;
      history.pushState({velmoraGuard: true}, '');
    }
  }
  window.addEventListener('popstate', () => {
    guarded = false;
    if (started && typeof Module._VelmoraBackKey === 'function') {
      Module._VelmoraBackKey();
      say('Back key');
    }
  });

  // Full screen and the landscape lock on the first tap of a phone or tablet, where the browser allows.
  const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  let fullScreenAsked = false;
  function fullScreen() {
    if (fullScreenAsked || !touchScreen) {
      return;
    }
    fullScreenAsked = true;
    const standalone = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    const entered = standalone || !request || document.fullscreenElement
                        ? Promise.resolve()
                        : Promise.resolve(request.call(root, {navigationUI: 'hide'}));
    entered.then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null))
        .then(() => say('Full screen, landscape'), (e) => say('Full screen or landscape refused: ' + (e && e.message || e)));
  }
  function tapped() {
    guard();
    fullScreen();
  }
  document.addEventListener('pointerup', tapped, true);
  document.addEventListener('touchend', tapped, true);
  document.addEventListener('keydown', guard, true);

  // Hidden (another tab, the phone locked) or held upright (the turn-your-phone notice, CSS): the game
  // is held where it stands, with no frames while hidden and no sound, and goes on from there after.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  const portrait = matchMedia('(orientation: portrait)');
  let held = false;
  function hold() {
    const on = document.hidden || portrait.matches;
    if (!started || on === held) {
      return;
    }
    held = on;
    Module._velmora_page_hold(on ? 1 : 0);
    const context = audioContext();
    if (on && context && context.state === 'running') context.suspend();
    if (!on && context && context.state === 'suspended') context.resume();
    say(on ? 'Game held' : 'Game let go');
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      hold();
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      say('Hidden: paused');
    } else {
      if (Module.resumeMainLoop) Module.resumeMainLoop();
      hold();
      say('Visible: resumed');
    }
  });

  // The line is for the tests.
  const orientation = () => {
    say(portrait.matches ? 'Portrait: asking to turn the phone' : 'Landscape');
    hold();
  };
  portrait.addEventListener('change', orientation);
  if (portrait.matches) {
    orientation();
  }

  window.addEventListener('online', () => say('Online'));
  window.addEventListener('offline', () => say('Offline'));

  // A tap of the first finger on the game, checked with it as the finger lifts: one that opens the name
  // field focuses the page's text input inside this handler, the only place iOS lets the keyboard rise.
  let finger = null;
  function gamePixels(touch) {
    const box = canvas.getBoundingClientRect();
    const x = (touch.clientX - box.left) * (canvas.width / Math.max(box.width, 1));
    const y = canvas.height - (touch.clientY - box.top) * (canvas.height / Math.max(box.height, 1));
    return {x, y};
  }
  document.addEventListener('touchstart', (e) => {
    if (finger === null && e.target === canvas) {
      const touch = e.changedTouches[0];
      finger = {id: touch.identifier, at: gamePixels(touch)};
    }
  }, {capture: true, passive: true});
  document.addEventListener('touchend', (e) => {
    const touch = finger && Array.from(e.changedTouches).find((t) => t.identifier === finger.id);
    if (touch) {
      const began = finger.at;
      const ended = gamePixels(touch);
      finger = null;
      if (started && !held && Module._velmora_keyboard_tapped(began.x, began.y, ended.x, ended.y)) {
        say('Keyboard raised in the tap');
      }
    }
  }, true);
  document.addEventListener('touchcancel', () => { finger = null; }, true);

  // The session as a replayable script (README.md, "Replaying a session"): the game writes it as it runs;
  // the page keeps it in the browser's IndexedDB every few seconds and when it goes away, so the next
  // visit still has it as the previous one, and offers both for download beside the settings panel and
  // on the problem screen. One visit's copy is kept at a time (a second tab takes it over).
  const session = {db: null, kept: 0, stored: 0, previous: null};
  Module.velmoraSessionStored = () => session.stored; // for the tests: how much of it the store holds
  const sessionName = 'velmora.last-session.txt';
  const previousName = 'velmora.last-session.1.txt';
  const kMaxKept = 32 * 1024 * 1024;
  function openSessionStore() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('velmora-session', 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('chunks', {autoIncrement: true});
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
    });
  }
  // Takes the last visit's chunks out of the store, as one file.
  function takePrevious(db) {
    return new Promise((resolve) => {
      const parts = [];
      const transaction = db.transaction('chunks', 'readwrite');
      const chunks = transaction.objectStore('chunks');
      chunks.openCursor().onsuccess = (e) => {
        const row = e.target.result;
        if (row) {
          parts.push(row.value);
          row.continue();
        } else {
          chunks.clear();
        }
      };
      transaction.oncomplete = () => resolve(parts.length ? new Blob(parts, {type: 'text/plain'}) : null);
      transaction.onerror = () => resolve(null);
    });
  }
  function keepSession() {
    const bytes = started && Module.velmoraSessionFile ? Module.velmoraSessionFile() : null;
    if (!session.db || !bytes || bytes.length <= session.kept || bytes.length > kMaxKept) {
      return;
    }
    try {
      const transaction = session.db.transaction('chunks', 'readwrite');
      transaction.objectStore('chunks').add(bytes.slice(session.kept));
      const end = session.kept = bytes.length;
      transaction.oncomplete = () => { session.stored = Math.max(session.stored, end); };
    } catch (e) {
      say('Could not keep the session: ' + (e && e.message || e));
    }
  }
  const sessionStore = openSessionStore().then((db) => (db ? takePrevious(db).then((previous) => {
    session.db = db;
    session.previous = previous;
    if (previous) {
      $('session-previous').classList.remove('hidden');
      $('problem-previous').classList.remove('hidden');
    }
    return db;
  }) : null));
  setInterval(keepSession, 2000);
  document.addEventListener('visibilitychange', () => { if (document.hidden) keepSession(); });
  window.addEventListener('pagehide', keepSession);

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say('Offered ' + name);
  }
  function offerSession(e) {
    e.preventDefault();
    const bytes = Module.velmoraSessionFile ? Module.velmoraSessionFile() : null;
    if (bytes) {
      download(new Blob([bytes], {type: 'text/plain'}), sessionName);
    }
  }
  function offerPrevious(e) {
    e.preventDefault();
    if (session.previous) {
      download(session.previous, previousName);
    }
  }
  $('session-current').addEventListener('click', offerSession);
  $('session-previous').addEventListener('click', offerPrevious);
  $('problem-session').addEventListener('click', offerSession);
  $('problem-previous').addEventListener('click', offerPrevious);

  // The session links sit in the settings panel, right of its reset button, while the panel is open.
  const links = $('session');
  let boxes = null;
  function nodeBox(path) {
    if (!boxes) {
      boxes = {box: Module._malloc(24), paths: {}};
    }
    let address = boxes.paths[path];
    if (address === undefined) {
      const text = new TextEncoder().encode(path + '\0');
      address = boxes.paths[path] = Module._malloc(text.length);
      Module.HEAPU8.set(text, address);
    }
    if (!Module._velmora_node_box(address, boxes.box)) {
      return null;
    }
    const at = boxes.box >> 2;
    const f = Module.HEAPF32;
    return {left: f[at], top: f[at + 1], right: f[at + 2], bottom: f[at + 3], scale: f[at + 4], alpha: f[at + 5]};
  }
  // Shown whole: at its full size (not opening or closing), not faded.
  const whole = (box) => box && Math.abs(box.scale - 1) < 0.001 && box.alpha > 0.999;
  Module.velmoraNodeBox = nodeBox; // for the tests: whether a panel is open, where a control is
  let shownAt = '';
  function placeLinks() {
    requestAnimationFrame(placeLinks);
    const panel = nodeBox('Canvas/Settings/Panel');
    const reset = whole(panel) && nodeBox('Canvas/Settings/Panel/Reset');
    let place = '';
    if (whole(reset)) {
      const box = canvas.getBoundingClientRect();
      const scale = box.width / Math.max(canvas.width, 1);
      const left = box.left + reset.right * scale;
      const right = box.left + (panel.right - 0.03 * (panel.right - panel.left)) * scale; // inside the rim
      const middle = box.top + (reset.top + reset.bottom) / 2 * scale;
      const height = (reset.bottom - reset.top) * scale;
      place = [left, right, middle, height].map((v) => v.toFixed(1)).join(' ');
    }
    if (place === shownAt) {
      return;
    }
    shownAt = place;
    if (!place) {
      links.classList.add('hidden');
      return;
    }
    const [left, right, middle, height] = place.split(' ').map(Number);
    links.style.left = left + 'px';
    links.style.width = (right - left) + 'px';
    links.style.top = middle + 'px';
    links.style.fontSize = Math.max(8, height * 0.21) + 'px';
    links.classList.remove('hidden');
  }
  function gameStarted() {
    hold();
    sessionStore.then(keepSession);
    requestAnimationFrame(placeLinks);
  }

  // The offline copy: only on a secure origin (HTTPS, or this machine). Made once the game's first frame
  // is on the screen, so that its download never slows the one the first frame waits for.
  function keepOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      return;
    }
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data && e.data.cache) {
        say('Offline copy ready: ' + e.data.cache);
      }
    });
    navigator.serviceWorker.register('sw.js').then(
        (registration) => {
          // Looks for a new build at every start (a registration alone would not); it installs in the
          // background and serves the next start.
          registration.update().then(() => say('Looked for a new build'),
                                     (e) => say('Could not look for a new build: ' + (e && e.message || e)));
          return navigator.serviceWorker.ready.then((ready) => ready.active.postMessage('version'));
        },
        (e) => say('No offline copy: ' + (e && e.message || e)));
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (navigator.serviceWorker.controller) {
        navigator.serviceWorker.controller.postMessage('version');
      }
    });
  }

  const script = document.createElement('script');
  script.src = 'velmora.js';
  script.async = true;
  script.onerror = () => showProblem('The game could not be loaded. Check the connection and try again.');
  document.body.appendChild(script);
})();

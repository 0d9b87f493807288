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

  // Hidden (another tab, the phone locked): no frames and no sound until the player comes back.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  document.addEventListener('visibilitychange', () => {
    const context = audioContext();
    if (document.hidden) {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      if (context && context.state === 'running') context.suspend();
      say('Hidden: paused');
    } else {
      if (context && context.state === 'suspended') context.resume();
      if (Module.resumeMainLoop) Module.resumeMainLoop();
      say('Visible: resumed');
    }
  });

  // Held upright the page shows the turn-your-phone notice (CSS); the line is for the tests.
  const portrait = matchMedia('(orientation: portrait)');
  const orientation = () => say(portrait.matches ? 'Portrait: asking to turn the phone' : 'Landscape');
  portrait.addEventListener('change', orientation);
  if (portrait.matches) {
    orientation();
  }

  window.addEventListener('online', () => say('Online'));
  window.addEventListener('offline', () => say('Offline'));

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

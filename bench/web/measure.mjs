// The web game's figures in headless Chromium over loopback, medians over several launches:
//   - bytes downloaded before the first drawn frame (until the game starts fetching what comes after
//     it, or the loading screen goes) and in all, once the offline copy is complete: as the server sent
//     them (gzip where it compresses, headers included) to the page and its service worker, with a
//     fresh browser profile, so nothing comes from a cache;
//   - time from navigation to the first drawn frame, and to the main menu for a returning player;
//   - main-thread time per frame during a run (the game's animation-frame callbacks, timed by the page's
//     own clock) and the frame rate;
//   - the page's memory (JavaScript heap after a collection, and the WebAssembly memory) over 10 runs.
//
//   node bench/web/measure.mjs [LAUNCHES]     (after tools/web; default 5 launches)
import {launch, makeProfile, openPage, phoneLandscape, removeProfile, serve} from '../../tests/browser/harness.mjs';
import {colourAt, controls, crash, pause, swipe, tap} from '../../tests/browser/play.mjs';

const launches = Number(process.argv[2] || 5);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

// Before any script of the page: the time of the first "PAGE Game started" line, and every
// animation-frame callback's duration and start.
function instrument() {
  window.velmoraBench = {firstFrame: 0, frames: []};
  const log = console.log;
  console.log = function (...args) {
    if (!window.velmoraBench.firstFrame && String(args[0]).startsWith('PAGE Game started')) {
      window.velmoraBench.firstFrame = performance.now();
    }
    return log.apply(this, args);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((time) => {
    const begun = performance.now();
    callback(time);
    const frames = window.velmoraBench.frames;
    if (frames.length < 100000) {
      frames.push([begun, performance.now() - begun]);
    }
  });
}

// The bytes the server has sent since `counter` was made: `before` holds what had gone when the first
// frame was drawn.
function countBytes(page) {
  const start = server.sent();
  const counter = {before: 0, total: () => server.sent() - start};
  page.on('console', (message) => {
    if (!counter.before && /^(INFO Fetching the files that come after|PAGE Game started)/.test(message.text())) {
      counter.before = counter.total();
    }
  });
  return counter;
}

async function playerNamed(browser) {
  // A first launch names the player and takes the day's gift; later launches open on the main menu.
  const page = await openPage(browser, phoneLandscape);
  await page.goto(server.url);
  await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
  await pause(1200);
  await tap(page, controls.name);
  await pause(300);
  await page.keyboard.type('Ada');
  await tap(page, controls.start);
  await page.waitForLog('Player Username was set: Ada');
  await pause(1500);
  await tap(page, controls.gotIt);
  await pause(1200);
  await tap(page, controls.gotIt);
  await pause(2500);
  await tap(page, controls.collectGift);
  await pause(800);
  await tap(page, controls.collectReward);
  await page.waitForLog('Coins added: 20');
  await pause(1500);
  return page;
}

const server = await serve();
const results = {beforeFirstFrame: [], total: [], firstFrame: [], mainMenu: []};
try {
  for (let i = 0; i < launches; ++i) {
    const profile = makeProfile();
    const browser = await launch(profile);
    try {
      // Cold: nothing cached.
      const page = await openPage(browser, phoneLandscape);
      await page.evaluateOnNewDocument(instrument);
      const counter = countBytes(page);
      await page.goto(server.url);
      await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
      results.beforeFirstFrame.push(counter.before);
      results.firstFrame.push(await page.evaluate(() => window.velmoraBench.firstFrame));
      // The music and whatever else comes after the first frame, and the offline copy of it all.
      await page.waitForLog('PAGE Offline copy ready', {timeoutMs: 60000});
      await page.waitForLog('INFO Fetched the files that came after', {timeoutMs: 30000}).catch(() => null);
      await pause(1000);
      results.total.push(counter.total());
      await page.close();

      // A returning player: from navigation until the main menu's green Play button is on the screen.
      (await playerNamed(browser)).close();
      const again = await openPage(browser, phoneLandscape);
      const green = ([r, g, b]) => g - r > 70 && g - b > 50;
      const navigated = Date.now();
      const loaded = again.goto(server.url);
      let shown = 0;
      for (let tries = 0; tries < 400 && !shown; ++tries) {
        // While the page is still navigating there is nothing to look at yet.
        const at = (place) => colourAt(again, place).catch(() => [0, 0, 0]);
        if (green(await at([-150, -64])) && green(await at([-100, -78]))) {
          shown = Date.now() - navigated;
        } else {
          await pause(20);
        }
      }
      await loaded;
      results.mainMenu.push(shown || NaN);
      await again.close();
    } finally {
      await browser.close();
      removeProfile(profile);
    }
    console.log('launch ' + (i + 1) + ': before the first frame ' + mb(results.beforeFirstFrame[i]) + ', in all ' +
                mb(results.total[i]) + ', first frame ' + results.firstFrame[i].toFixed(0) + ' ms, main menu ' +
                results.mainMenu[i] + ' ms');
  }
  console.log('median over ' + launches + ' launches: before the first frame ' + mb(median(results.beforeFirstFrame)) +
              ', in all ' + mb(median(results.total)) + ', navigation to the first frame ' +
              median(results.firstFrame).toFixed(0) + ' ms, to the main menu ' + median(results.mainMenu) + ' ms');

  // Frames and memory: ten runs of a returning player, each crashing, declining the offer, going home.
  const profile = makeProfile();
  const browser = await launch(profile);
  try {
    (await playerNamed(browser)).close();
    const page = await openPage(browser, phoneLandscape);
    await page.evaluateOnNewDocument(instrument);
    await page.goto(server.url);
    await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
    await pause(2500);
    const session = await page.createCDPSession();
    const memory = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const heap = await session.send('Runtime.getHeapUsage');
      const wasm = await page.evaluate(() => Module.HEAP8.length);
      return {heap: heap.usedSize, wasm};
    };
    const memories = [await memory()];
    const perRun = [];
    for (let run = 1; run <= 10; ++run) {
      const from = page.mark();
      await tap(page, controls.play);
      await pause(1500);
      const begun = await page.evaluate(() => performance.now());
      for (const direction of ['up', 'down']) {
        await swipe(page, direction);
        await pause(700);
      }
      const outcome = await crash(page, from);
      const ended = await page.evaluate(() => performance.now());
      const frames = await page.evaluate((begun, ended) => window.velmoraBench.frames.filter(([t]) => t >= begun && t <= ended), begun, ended);
      const work = frames.map(([, ms]) => ms);
      const gaps = frames.slice(1).map(([t], k) => t - frames[k][0]);
      perRun.push({work: median(work), p95: quantile(work, 0.95), interval: median(gaps), frames: frames.length,
                   seconds: (ended - begun) / 1000});
      if (outcome === 'offered') {
        await tap(page, controls.noThanksContinue);
        await page.waitForLog('Continue declined.', {from});
      }
      await pause(1500);
      if (page.logLines.slice(from).some((line) => /interstitial show$/.test(line))) {
        await page.waitForLog('interstitial closed', {from, timeoutMs: 20000});
      }
      await pause(3000);
      await tap(page, controls.deadMenuHome);
      await pause(2500);
      memories.push(await memory());
      const r = perRun[perRun.length - 1];
      console.log('run ' + run + ': ' + r.frames + ' frames in ' + r.seconds.toFixed(1) + ' s (' +
                  (r.frames / r.seconds).toFixed(1) + ' fps), main-thread work per frame median ' +
                  r.work.toFixed(2) + ' ms, 95th percentile ' + r.p95.toFixed(2) + ' ms; JavaScript heap ' +
                  mb(memories[run].heap) + ', WebAssembly memory ' + mb(memories[run].wasm));
    }
    console.log('median over 10 runs: main-thread work per frame ' + median(perRun.map((r) => r.work)).toFixed(2) +
                ' ms (95th percentile ' + median(perRun.map((r) => r.p95)).toFixed(2) + ' ms), frame interval ' +
                median(perRun.map((r) => r.interval)).toFixed(2) + ' ms');
    console.log('memory before the runs: JavaScript heap ' + mb(memories[0].heap) + ', WebAssembly ' + mb(memories[0].wasm) +
                '; after run 1: ' + mb(memories[1].heap) + ', ' + mb(memories[1].wasm) + '; after run 10: ' +
                mb(memories[10].heap) + ', ' + mb(memories[10].wasm));
  } finally {
    await browser.close();
    removeProfile(profile);
  }
} finally {
  await server.close();
}

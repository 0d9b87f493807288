// The first look at the web build in a real browser: the page in a phone's landscape viewport with
// touch reaches the game's first log line and draws; screenshots of the loading screen, the game and
// the turn-your-phone notice go to build/web-screenshots (VELMORA_SCREENSHOTS). Exits 0 when all is
// well, 1 with the reason otherwise.
//
//   node tests/browser/smoke.mjs    (after tools/web; VELMORA_WEB_BUILD names another web build folder)
import {mkdirSync} from 'node:fs';
import path from 'node:path';

import {launch, makeProfile, openPage, phoneLandscape, phonePortrait, removeProfile, screenshotPath, serve} from './harness.mjs';

const server = await serve();
const profile = makeProfile();
const browser = await launch(profile);
let failed = false;
try {
  mkdirSync(path.dirname(screenshotPath('x')), {recursive: true});

  // The loading screen, held there: the game's script is answered only once its picture is taken.
  const loading = await openPage(browser, phoneLandscape);
  await loading.setRequestInterception(true);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  loading.on('request', (request) => {
    if (request.url().endsWith('/velmora.js')) {
      held.then(() => request.continue());
    } else {
      request.continue();
    }
  });
  await loading.goto(server.url, {waitUntil: 'domcontentloaded'});
  await loading.waitForSelector('#loading .fill');
  await loading.screenshot({path: screenshotPath('loading')});
  release();
  await loading.close();

  // The game: its first log line, then a few frames.
  const page = await openPage(browser, phoneLandscape);
  const started = Date.now();
  await page.goto(server.url);
  const first = await page.waitForLog(/^(INFO|ERROR) /, {timeoutMs: 60000});
  console.log('first game line after ' + (Date.now() - started) + ' ms: ' + first);
  await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await page.screenshot({path: screenshotPath('game-phone')});
  const errors = page.logLines.filter((line) => line.startsWith('ERROR') || line.startsWith('PAGE ERROR'));
  if (errors.length > 0) {
    console.log('error lines:\n' + errors.join('\n'));
  }

  // Upright: the notice covers the game.
  await page.setViewport(phonePortrait);
  await page.waitForLog('PAGE Portrait: asking to turn the phone');
  const notice = await page.$eval('#turn', (e) => getComputedStyle(e).display);
  if (notice !== 'flex') {
    throw new Error('the turn-your-phone notice is not shown in portrait (display ' + notice + ')');
  }
  await page.screenshot({path: screenshotPath('portrait')});
  console.log('screenshots in ' + path.dirname(screenshotPath('x')));
} catch (e) {
  failed = true;
  console.error('smoke: ' + e.message);
} finally {
  await browser.close();
  removeProfile(profile);
  await server.close();
}
process.exit(failed ? 1 : 0);

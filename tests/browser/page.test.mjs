// The page around the web game in a real browser: the offline copy (a start with no network, a new
// build replacing the old), the turn-your-phone notice, the back button as the game's back key, and
// pause while hidden.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, makeProfile, openPage, pageBuild, phoneLandscape, phonePortrait, removeProfile, serve} from './harness.mjs';

let profile;
let browser;
before(async () => {
  profile = makeProfile();
  browser = await launch(profile);
});
after(async () => {
  await browser.close();
  removeProfile(profile);
});

async function started(page, from = 0) {
  await page.waitForLog('PAGE Game started', {from, timeoutMs: 60000});
}

test('the game starts with no network from the offline copy, and a new build replaces the old one', async () => {
  // A copy of the page, so that a second build can be made by changing it.
  const folder = mkdtempSync(path.join(os.tmpdir(), 'velmora-page-'));
  try {
    cpSync(pageBuild, folder, {recursive: true});
    const worker = path.join(folder, 'sw.js');
    const first = /const version = '([^']+)'/.exec(readFileSync(worker, 'utf8'))[1];
    let server = await serve({root: folder});
    const page = await openPage(browser, phoneLandscape);
    await page.goto(server.url);
    await started(page);
    await page.waitForLog('PAGE Offline copy ready: velmora-' + first);
    await page.waitForLog('PAGE Looked for a new build', {timeoutMs: 60000});

    await page.waitForLog('INFO Fetched the files that came after the first frame', {timeoutMs: 60000});

    // The server gone, on another port next time: only the offline copy can start the game. Every file
    // it asks for, the ones fetched after the first frame too, comes from the copy.
    const url = server.url;
    await server.close();
    const served = [];
    const failed = [];
    const answered = (response) => served.push({path: new URL(response.url()).pathname, cached: response.fromServiceWorker()});
    const unanswered = (request) => failed.push(request.url() + ' ' + (request.failure() || {}).errorText);
    page.on('response', answered);
    page.on('requestfailed', unanswered);
    let from = page.mark();
    await page.reload();
    await started(page, from);
    assert.ok(page.logLines.slice(from).some((line) => line.startsWith('INFO ')), 'the game logs from the copy');
    await page.waitForLog('INFO Fetched the files that came after the first frame', {from, timeoutMs: 60000});
    page.off('response', answered);
    page.off('requestfailed', unanswered);
    assert.deepEqual(failed, []);
    assert.deepEqual(page.logLines.slice(from).filter((line) => /^ERROR|Could not fetch/.test(line)), []);
    const files = served.filter((r) => !r.path.startsWith('/leaderboard/'));
    assert.deepEqual(files.filter((r) => !r.cached), [], 'everything from the offline copy');
    for (const late of ['/resources/Audio/Music/Menu.ogg', '/fonts/NotoSansCJK-Common-Regular.otf']) {
      assert.ok(files.some((r) => r.path === late), late + ' fetched');
    }

    // A new build: its worker takes over and leaves only its own cache.
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(first, 'second-build'));
    server = await serve({root: folder, port: Number(new URL(url).port)});
    from = page.mark();
    await page.reload();
    await started(page, from);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'velmora-second-build';
    }, {timeout: 60000});
    await server.close();
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
});

test('held upright the page asks to turn the phone, and sideways it shows the game', async () => {
  const server = await serve({root: pageBuild});
  try {
    const page = await openPage(browser, phonePortrait);
    await page.goto(server.url);
    await page.waitForLog('PAGE Portrait: asking to turn the phone');
    const shown = () => page.$eval('#turn', (e) => getComputedStyle(e).display);
    assert.equal(await shown(), 'flex');
    await page.setViewport(phoneLandscape);
    await page.waitForLog('PAGE Landscape');
    assert.equal(await shown(), 'none');
    await page.close();
  } finally {
    await server.close();
  }
});

test('the back button reaches the game as its back key and the page stays', async () => {
  const server = await serve({root: pageBuild});
  try {
    const page = await openPage(browser, phoneLandscape);
    await page.goto(server.url);
    await started(page);
    // A tap puts the guard on the history (browsers skip entries made without one).
    await page.touchscreen.tap(4, 4);
    for (let i = 0; i < 2; ++i) {
      const from = page.mark();
      await page.goBack({waitUntil: 'domcontentloaded', timeout: 2000}).catch(() => null);
      await page.waitForLog('PAGE Back key', {from});
      assert.equal(page.url(), server.url, 'still on the game');
      await page.touchscreen.tap(4, 4);
    }
    await page.close();
  } finally {
    await server.close();
  }
});

test('a hidden page stops its frames and its sound until it is shown again', async () => {
  const server = await serve({root: pageBuild});
  try {
    const page = await openPage(browser, phoneLandscape);
    await page.goto(server.url);
    await started(page);
    await page.touchscreen.tap(4, 4); // sound may start only after a tap
    const visibility = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // Two pictures of the screen some frames apart: the game's traffic moves while it runs.
    const moving = async () => {
      const before = await page.screenshot({encoding: 'base64'});
      await new Promise((resolve) => setTimeout(resolve, 400));
      return before !== await page.screenshot({encoding: 'base64'});
    };
    assert.ok(await moving(), 'the game draws new frames while shown');
    await visibility(true);
    await page.waitForLog('PAGE Hidden: paused');
    const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    assert.notEqual(await audio(), 'running');
    assert.ok(!(await moving()), 'no frames while hidden');
    await visibility(false);
    await page.waitForLog('PAGE Visible: resumed');
    assert.ok(await moving(), 'frames again once shown');
    await page.close();
  } finally {
    await server.close();
  }
});

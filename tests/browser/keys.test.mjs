// The web game by keys and by a game pad, the phone's keyboard raised inside the player's own tap, the
// session kept by the page and replayed by the native game, and the game held while the phone is upright.
// One player through them in order: a first launch, then visits of the same browser profile.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, makeProfile, openPage, phoneLandscape, phonePortrait, removeProfile, repository, screenshotPath, serve} from './harness.mjs';
import {controls, nodeBox, pause, sessionText, shownWhole, storedKeys, tap, tapNode, writesSettled} from './play.mjs';

const game = path.join(repository, 'build/release/velmora');
let server;
let profile;
let browser;
let downloads;
before(async () => {
  // No leaderboard: the replay cannot reach the one the page talked to, so neither side has one and
  // both store what a game without the service stores.
  server = await serve({leaderboard: false});
  profile = makeProfile();
  browser = await launch(profile);
  downloads = mkdtempSync(path.join(os.tmpdir(), 'velmora-downloads-'));
  mkdirSync(path.dirname(screenshotPath('x')), {recursive: true});
});
after(async () => {
  await browser.close();
  removeProfile(profile);
  rmSync(downloads, {recursive: true, force: true});
  await server.close();
});

async function visit() {
  const page = await openPage(browser, phoneLandscape);
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.goto(server.url);
  await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
  return page;
}

// Waits for a node shown whole; on a time-out leaves a picture of the screen (NAME-failed) to look at.
async function whole(page, nodePath, name, timeout = 30000) {
  try {
    await shownWhole(page, nodePath, timeout);
  } catch (e) {
    await page.screenshot({path: screenshotPath(name + '-failed')});
    throw new Error(nodePath + ' not shown: ' + e.message + '; last lines:\n' + page.logLines.slice(-15).join('\n'));
  }
}

// Taps the main menu's gear until the settings panel has opened (the menu may still be coming in).
async function openSettings(page) {
  for (let i = 0; i < 5; ++i) {
    await tapNode(page, 'Canvas/Main Menu/Settings');
    try {
      await shownWhole(page, 'Canvas/Settings/Panel', 3000);
      return;
    } catch {
      // not yet
    }
  }
  await whole(page, 'Canvas/Settings/Panel', 'settings');
}

async function press(page, key) {
  await page.keyboard.press(key);
  await pause(150); // a frame or more between keys, as a player's are
}

// Clicks the page's link and resolves to the bytes of the file it downloaded.
async function download(page, selector, name) {
  rmSync(path.join(downloads, name), {force: true});
  await page.click(selector);
  const file = path.join(downloads, name);
  for (let i = 0; i < 100 && !existsSync(file); ++i) {
    await pause(100);
  }
  assert.ok(existsSync(file), 'downloaded ' + name + ' (folder: ' + readdirSync(downloads).join(', ') + ')');
  return readFileSync(file);
}

// The native game's stored keys after it replays `script` headless, as {key: text}.
function replayed(script) {
  const file = path.join(downloads, 'replay.txt');
  writeFileSync(file, script.toString('utf8') + '\nprefs\n');
  const out = execFileSync(game, ['--headless', '--script', file], {encoding: 'utf8', timeout: 120000});
  const keys = {};
  for (const line of out.split('\n')) {
    const [key, type, value, ...rest] = line.split('\t');
    if (rest.length === 0 && value !== undefined && ['int', 'float', 'string'].includes(type)) {
      keys[key] = value;
    }
  }
  return keys;
}

const asText = (keys) => Object.fromEntries(Object.entries(keys).map(([k, v]) => [k, String(v)]));

test('a first launch: the keyboard rises in the tap on the name, keys do the rest, and the session replays', async () => {
  const page = await visit();
  await shownWhole(page, 'Canvas/Start Menu/Panel/Name');
  // Where the input has the focus when the tap's own handlers run is where iOS raises the keyboard.
  await page.evaluate(() => {
    window.focusInTap = [];
    window.addEventListener('touchend', () => window.focusInTap.push(document.activeElement.id));
  });
  await tap(page, controls.name);
  assert.deepEqual(await page.evaluate(() => window.focusInTap), ['velmora-keyboard']);
  await page.keyboard.type('Ada');
  await press(page, 'Enter');
  await page.waitForLog('Player Username was set: Ada');

  // The tutorial's two hints by Enter (the first key after a touch only shows the focus), then the
  // day's gift: right from the video button to Collect, and the reward's Collect.
  await shownWhole(page, 'Canvas/Tutorial/Got It');
  for (let i = 0; i < 6 && !(await nodeBox(page, 'Canvas/Daily Gift/Panel')); ++i) {
    await press(page, 'Enter');
    await pause(1200); // the next hint comes in
  }
  await shownWhole(page, 'Canvas/Daily Gift/Panel/Collect');
  await press(page, 'ArrowRight');
  await page.screenshot({path: screenshotPath('phone-keys-focus')});
  await press(page, 'Enter');
  await shownWhole(page, 'Canvas/Reward/Window/Collect');
  const from = page.mark();
  await press(page, 'Enter');
  await page.waitForLog('Coins added: 20 Total: 20', {from});
  await whole(page, 'Canvas/Main Menu/Settings', 'keys-menu', 60000); // after any full-screen ad

  // The settings panel offers the session; the native game replays it to the same stored keys.
  await openSettings(page);
  await page.waitForSelector('#session:not(.hidden)');
  await pause(300);
  await page.screenshot({path: screenshotPath('phone-session-link')});
  await writesSettled(page);
  const stored = asText(await storedKeys(page));
  assert.equal(stored.Username, 'Ada');
  assert.equal(stored.Wallet, '20');
  const script = await download(page, '#session-current', 'velmora.last-session.txt');
  assert.match(script.toString('utf8'), /^launch --seed \d+ --time "[0-9: -]+" --scene Velmora --screen 2532x1170 /m);
  assert.deepEqual(replayed(script), stored);
  await page.close();
});

test('the next visit still offers the last one\'s session', async () => {
  const first = await visit();
  const before = Buffer.from(await sessionText(first));
  // The page keeps what the game wrote every few seconds and when it goes away.
  await first.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await first.waitForFunction((length) => Module.velmoraSessionStored() >= length, {timeout: 20000}, before.length);
  await first.close();
  const page = await visit();
  await whole(page, 'Canvas/Main Menu/Settings', 'next-visit');
  await openSettings(page);
  await page.waitForSelector('#session-previous:not(.hidden)');
  const previous = await download(page, '#session-previous', 'velmora.last-session.1.txt');
  assert.ok(previous.length >= before.length, 'the whole of the last visit\'s session so far');
  assert.ok(previous.subarray(0, before.length).equals(before));
  await page.close();
});

test('a game pad plugged in works the menus: back opens the exit dialog, the d-pad and A answer it', async () => {
  const page = await openPage(browser, phoneLandscape);
  // The browser's Gamepad API with one standard pad that the test plugs in and presses.
  await page.evaluateOnNewDocument(() => {
    const pads = [];
    const pad = {id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                 axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
    navigator.getGamepads = () => pads.slice();
    window.testPad = {
      plug() {
        pads[0] = pad;
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      },
      unplug() {
        pads.length = 0;
        pad.connected = false;
        const e = new Event('gamepaddisconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      },
      set(button, down) {
        pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
        pad.timestamp += 1;
      },
    };
  });
  await page.goto(server.url);
  await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
  await whole(page, 'Canvas/Main Menu/Play', 'pad-menu');
  await page.evaluate(() => window.testPad.plug());
  await page.waitForLog('Controller connected: ');
  const button = async (index) => {
    await page.evaluate((i) => window.testPad.set(i, true), index);
    await pause(300);
    await page.evaluate((i) => window.testPad.set(i, false), index);
    await pause(300);
  };
  await button(1); // east (B): the back key
  await shownWhole(page, 'Canvas/Exit/Rate');
  // The first d-pad press shows the focus on Rate, left takes it to Not Now and south (A) presses that:
  // the quit question comes.
  await button(13);
  await button(14);
  await page.screenshot({path: screenshotPath('phone-pad-focus')});
  await button(0);
  await whole(page, 'Canvas/Exit/Quit', 'pad-exit');
  await page.evaluate(() => window.testPad.unplug());
  await page.waitForLog('Controller disconnected');
  await page.close();
});

test('held upright in a run the game stands still and silent, and goes on where it stood when turned back', async () => {
  const page = await visit();
  await whole(page, 'Canvas/Main Menu/Play', 'upright-menu');
  await tap(page, controls.play);
  await shownWhole(page, 'Canvas/Game/Pause/Pause Button');
  await pause(1500); // driving
  const ticks = async () => {
    const lines = (await sessionText(page)).split('\n').filter((line) => line.startsWith('tick '));
    return lines.flatMap((line) => line.split(' ').slice(1)).map(Number);
  };
  const stops = async () => (await ticks()).filter((t) => t === 0).length; // a tick with no time: a start
  const stopsBefore = await stops();

  await page.setViewport(phonePortrait);
  await page.waitForLog('PAGE Game held');
  await pause(500); // what was recorded before the hold reaches the file
  const held = (await ticks()).length;
  await pause(1000);
  assert.equal((await ticks()).length, held, 'no ticks while upright');
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  assert.notEqual(audio, 'running');

  await page.setViewport(phoneLandscape);
  await page.waitForLog('PAGE Game let go');
  await pause(1500);
  assert.ok((await ticks()).length > held, 'ticks again once sideways');
  assert.equal(await stops(), stopsBefore + 1, 'the first tick after the hold takes no time');
  await page.close();
});

// The game's flows played by touch in Chromium, in a phone's landscape viewport: a first launch (the
// name typed, the tutorial by swipes, the day's gift), a run with swipes that crashes, the continue offer
// declined, the end screen and home, the exit dialog through the back button; a reload that keeps the
// name, the wallet and the best; a browser killed right after a reward and started again. The checks are
// the game's own log lines and its stored keys, as in the headless scripts; each screen's picture goes to
// build/web-screenshots (VELMORA_SCREENSHOTS), named after the viewport.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {kill, launch, makeProfile, openPage, phoneLandscape, removeProfile, screenshotPath, serve, tablet} from './harness.mjs';
import {controls, crash, pause, storedKeys, swipe, tap, writesSettled} from './play.mjs';

let server;
before(async () => {
  server = await serve();
  mkdirSync(path.dirname(screenshotPath('x')), {recursive: true});
});
after(async () => { await server.close(); });

const viewports = {phone: phoneLandscape, tablet};
const sizeName = (page) => (page.viewport().width === tablet.width ? 'tablet' : 'phone');
const picture = (page, name) => page.screenshot({path: screenshotPath(sizeName(page) + '-' + name)});

async function start(browser, viewport) {
  const page = await openPage(browser, viewport);
  await page.goto(server.url);
  await page.waitForLog('PAGE Game started', {timeoutMs: 60000});
  await pause(1200); // the start menu grows in
  return page;
}

// A reward or a run's end may bring a full-screen ad: it closes by itself, then the next screen comes in.
async function afterAnyInterstitial(page, from, rest = 3000) {
  await pause(1500);
  if (page.logLines.slice(from).some((line) => /interstitial show$/.test(line))) {
    await page.waitForLog('interstitial closed', {from, timeoutMs: 20000});
  }
  await pause(rest);
}

// A new player: the name, the tutorial's two steps tried with swipes, the day's gift and its reward.
async function firstLaunch(page) {
  await picture(page, 'start-menu');
  await tap(page, controls.name);
  await pause(300);
  await page.keyboard.type('Ada');
  await picture(page, 'name-typed');
  await tap(page, controls.start);
  await page.waitForLog('Player Username was set: Ada');
  await pause(1500);
  await picture(page, 'tutorial-lanes');
  await swipe(page, 'up');
  await pause(600);
  await tap(page, controls.gotIt);
  await pause(1200);
  await picture(page, 'tutorial-jump');
  await swipe(page, 'right');
  await pause(800);
  await tap(page, controls.gotIt);
  await pause(2500); // the game's scene loads and the gift opens
  await picture(page, 'daily-gift');
  await tap(page, controls.collectGift);
  await pause(800);
  await picture(page, 'reward');
  const from = page.mark();
  await tap(page, controls.collectReward);
  await page.waitForLog('Coins added: 20 Total: 20', {from});
  await afterAnyInterstitial(page, from, 1500);
}

for (const [size, viewport] of Object.entries(viewports)) {
  describe('on a ' + size, () => {
    const profile = makeProfile();
    let browser;
    let page;
    before(async () => { browser = await launch(profile); });
    after(async () => {
      await browser.close();
      removeProfile(profile);
    });

    test('a first launch, a run that crashes, the offer declined, the end screen, home and the exit dialog', async () => {
      page = await start(browser, viewport);
      await firstLaunch(page);
      await picture(page, 'main-menu');

      // The continue is offered at a run's first crash one time in two: runs are played (from the menu,
      // then again from the end screen) until it is.
      let from = page.mark();
      await tap(page, controls.play);
      for (let attempt = 1; ; ++attempt) {
        await pause(1500);
        await picture(page, 'run');
        for (const direction of ['up', 'down', 'down']) {
          await swipe(page, direction);
          await pause(500);
        }
        if (await crash(page, from) === 'offered') {
          break;
        }
        assert.ok(attempt < 10, 'ten runs without a continue offer');
        await picture(page, 'end-without-offer');
        from = page.mark();
        await tap(page, controls.deadMenuRestart);
        await afterAnyInterstitial(page, from, 0);
      }
      await pause(800);
      await picture(page, 'continue');
      from = page.mark();
      await tap(page, controls.noThanksContinue);
      await page.waitForLog('Continue declined.', {from});
      await afterAnyInterstitial(page, from);
      await picture(page, 'end');
      await tap(page, controls.deadMenuHome);
      await pause(2500);
      await picture(page, 'main-menu-again');

      const stored = await storedKeys(page);
      assert.equal(stored.Username, 'Ada');
      // Coins picked up on the road add to the gift's 20: the wallet holds the last total logged.
      const totals = page.logLines.map((line) => /Coins added: \d+ Total: (\d+)/.exec(line)).filter(Boolean);
      assert.equal(stored.Wallet, Number(totals[totals.length - 1][1]));
      assert.ok(stored.Highscore > 0, 'a best score after the run: ' + JSON.stringify(stored));
      assert.ok(!stored.PendingReward, 'no reward left pending: ' + JSON.stringify(stored));

      // The back button on the main menu: the rating question first, then the exit dialog, then leaving.
      await page.goBack({waitUntil: 'domcontentloaded', timeout: 2000}).catch(() => null);
      await page.waitForLog('PAGE Back key', {from});
      await pause(800);
      await picture(page, 'exit-rate');
      await tap(page, controls.rateNotNow);
      await pause(800);
      await picture(page, 'exit-quit');
      await tap(page, controls.quitLeave);
      await page.waitForLog('Exit Game', {from});
      assert.deepEqual(page.logLines.filter((line) => /^(ERROR|PAGE ERROR)/.test(line)), []);
    });

    test('a reload keeps the name, the wallet and the best score, and opens on the main menu', async () => {
      const before = await storedKeys(page);
      const from = page.mark();
      await page.reload();
      await page.waitForLog('PAGE Game started', {from, timeoutMs: 60000});
      await pause(2500);
      await picture(page, 'after-reload');
      const after = await storedKeys(page);
      for (const key of ['Username', 'Wallet', 'Highscore']) {
        assert.equal(after[key], before[key], key);
      }
      // A known player goes straight to the menu: Play starts a run that nobody steers into a crash.
      await tap(page, controls.play);
      await crash(page, from);
      assert.ok(!page.logLines.slice(from).some((line) => line.includes('Username was set')), 'no name asked again');
      await page.close();
    });
  });
}

test('a browser killed right after a reward keeps it when it starts again', async () => {
  const profile = makeProfile();
  try {
    let browser = await launch(profile);
    const page = await start(browser, phoneLandscape);
    await firstLaunch(page);
    // The store's stated window: a write survives a killed browser once its transaction completed.
    await writesSettled(page);
    await kill(browser);

    browser = await launch(profile);
    const again = await start(browser, phoneLandscape);
    const stored = await storedKeys(again);
    assert.equal(stored.Wallet, 20, JSON.stringify(stored));
    assert.equal(stored.Username, 'Ada');
    assert.ok(!stored.PendingReward, 'the reward is not pending any more: ' + JSON.stringify(stored));
    await browser.close();
  } finally {
    removeProfile(profile);
  }
});

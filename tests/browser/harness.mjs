// What every browser test needs: the page served with the leaderboard at its origin (the same server
// as `tools/web serve`), Debian's Chromium started headless through puppeteer-core, pages in a phone's
// landscape viewport with touch, and the game's log lines read from the console.
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {startServer} from '../../tools/lib/web-serve.mjs';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The web preset's build: the game's page and the services' probe page.
export const webBuild = process.env.VELMORA_WEB_BUILD || path.join(repository, 'build/web');
export const pageBuild = path.join(webBuild, 'page');
export const probeBuild = path.join(webBuild, 'probe');
export const chromium = process.env.VELMORA_CHROMIUM || '/usr/bin/chromium';

// A phone held sideways, and a tablet.
export const phoneLandscape = {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
export const phonePortrait = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
export const tablet = {width: 1180, height: 820, deviceScaleFactor: 2, hasTouch: true, isMobile: true};

// Serves `root` (the game's page by default) with a fresh local leaderboard service when its program
// exists, on `port` (0: a free one). Resolves to {url, port, close()}.
export async function serve({root = pageBuild, leaderboard = true, port = 0} = {}) {
  const program = path.join(repository, 'build/release/velmora-leaderboard');
  let service = null;
  const folder = mkdtempSync(path.join(os.tmpdir(), 'velmora-board-'));
  if (leaderboard && existsSync(program)) {
    service = {program, db: path.join(folder, 'board.db'),
               boards: ['velmora-dev-public:velmora-dev-private']};
  }
  const served = await startServer({root, service, port});
  return {...served, close: async () => { await served.close(); rmSync(folder, {recursive: true, force: true}); }};
}

// A browser profile folder that outlives one browser, so a relaunch finds what the last one stored.
export function makeProfile() {
  return mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
}

export function removeProfile(folder) {
  rmSync(folder, {recursive: true, force: true});
}

// Chromium, headless, with nothing of its own running on the network. `profile`: from makeProfile().
export async function launch(profile) {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--no-default-browser-check', '--mute-audio',
                '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox'); // Chromium refuses to start its sandbox as root
  }
  return puppeteer.launch({executablePath: chromium, headless: true, args, defaultViewport: null});
}

// Kills the browser at once, as a phone's system does to a browser in the background.
export async function kill(browser) {
  const child = browser.process();
  child.kill('SIGKILL');
  await new Promise((resolve) => (child.exitCode !== null || child.signalCode !== null ? resolve() : child.once('exit', resolve)));
}

// A new page in `viewport` whose console lines gather in page.logLines (page errors too, as "PAGE ERROR
// ..."). page.waitForLog(pattern, {from, timeoutMs}) waits for a line at index `from` or later (default:
// any line) that matches (a string is a substring, else a RegExp) and resolves to it; page.mark() is the
// index the next line gets, for waiting on lines after a reload.
export async function openPage(browser, viewport = phoneLandscape) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.logLines = [];
  const waiters = [];
  const add = (line) => {
    page.logLines.push(line);
    for (const waiter of [...waiters]) {
      if (waiter.matches(line)) {
        waiters.splice(waiters.indexOf(waiter), 1);
        waiter.resolve(line);
      }
    }
  };
  page.on('console', (message) => add(message.text()));
  page.on('pageerror', (error) => add('PAGE ERROR ' + error.message));
  page.mark = () => page.logLines.length;
  page.waitForLog = (pattern, {from = 0, timeoutMs = 30000} = {}) => {
    const matches = (line) => (typeof pattern === 'string' ? line.includes(pattern) : pattern.test(line));
    const seen = page.logLines.slice(from).find(matches);
    if (seen !== undefined) {
      return Promise.resolve(seen);
    }
    return new Promise((resolve, reject) => {
      const waiter = {matches, resolve};
      waiters.push(waiter);
      setTimeout(() => {
        if (waiters.includes(waiter)) {
          waiters.splice(waiters.indexOf(waiter), 1);
          reject(new Error('no console line matching ' + pattern + ' within ' + timeoutMs + ' ms; last lines:\n' +
                           page.logLines.slice(-40).join('\n')));
        }
      }, timeoutMs);
    });
  };
  return page;
}

// Where screenshots go: VELMORA_SCREENSHOTS or build/web-screenshots.
export function screenshotPath(name) {
  const folder = process.env.VELMORA_SCREENSHOTS || path.join(repository, 'build/web-screenshots');
  return path.join(folder, name + '.png');
}

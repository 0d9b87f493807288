// Playing the web game as a player does: taps and swipes of one finger on the canvas, the keyboard for
// the name, and reading what the game stored in the page's IndexedDB.
//
// Controls are placed in the game's view of 480 x 270 units (y up, origin at the centre), which is
// always whole and as large as the window allows; tap(page, x, y) turns those units into the page's CSS
// pixels, so the same table of places serves every viewport.
import zlib from 'node:zlib';

export const controls = {
  name: [0, 8], // Start Menu/Panel/Name
  start: [0, -56], // Start Menu/Panel/Start
  gotIt: [176, 97], // Tutorial/Got It
  collectGift: [70, -68], // Daily Gift/Panel/Collect
  collectReward: [0, -66], // Reward/Window/Collect
  play: [-100, -66], // Main Menu/Play
  noThanksContinue: [-62, -58], // Game/Continue/Panel/No Thanks
  deadMenuHome: [-70, -66], // Dead Menu/Menu
  deadMenuRestart: [70, -66], // Dead Menu/Restart
  rateNotNow: [-70, -64], // Exit/Rate/Panel/Not Now
  quitLeave: [64, -52], // Exit/Quit/Panel/Leave
};

export function toPage(page, [x, y]) {
  const {width, height} = page.viewport();
  const scale = Math.min(width / 480, height / 270);
  return {x: width / 2 + x * scale, y: height / 2 - y * scale};
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function tap(page, place) {
  const {x, y} = toPage(page, place);
  await page.touchscreen.tap(x, y);
}

// One finger from the centre of the screen, a fifth of its height in `direction`, over a few moves.
export async function swipe(page, direction) {
  const {width, height} = page.viewport();
  const [dx, dy] = {up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0]}[direction];
  const length = height / 5;
  const x = width / 2;
  const y = height / 2;
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 4; ++step) {
    await page.touchscreen.touchMove(x + (dx * length * step) / 4, y + (dy * length * step) / 4);
    await pause(16);
  }
  await page.touchscreen.touchEnd();
}

// Every stored key of the game, as {key: value}: strings decoded from their UTF-8 bytes.
export function storedKeys(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('velmora');
    request.onerror = () => reject(new Error('IndexedDB: ' + request.error));
    request.onsuccess = () => {
      const db = request.result;
      const out = {};
      const cursor = db.transaction('prefs').objectStore('prefs').openCursor();
      cursor.onsuccess = () => {
        const row = cursor.result;
        if (!row) {
          db.close();
          resolve(out);
          return;
        }
        out[row.key] = row.value.t === 2 ? new TextDecoder().decode(row.value.v) : row.value.v;
        row.continue();
      };
      cursor.onerror = () => reject(new Error('IndexedDB cursor: ' + cursor.error));
    };
  }));
}

// Waits until every write the game's store issued has completed (after which a killed browser keeps it).
export function writesSettled(page) {
  return page.waitForFunction(() => Module.velmoraPrefs.inFlight === 0, {timeout: 10000});
}

// The colour [r, g, b] of the screen at a place, from a one-pixel screenshot: the first pixel of a PNG
// row reads the same under every row filter, so inflating the image data is all the decoding it needs.
export async function colourAt(page, place) {
  const {x, y} = toPage(page, place);
  const clip = {x: Math.floor(x), y: Math.floor(y), width: 1, height: 1};
  const png = await page.screenshot({clip, captureBeyondViewport: false}); // the viewport stays as it is
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') {
      chunks.push(png.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  const rows = zlib.inflateSync(Buffer.concat(chunks));
  return [rows[1], rows[2], rows[3]];
}

// Waits for the run's crash, which either offers a continue ("offered") or, without the offer, ends the
// run at the end screen, seen by its blue Menu and green Play Again buttons beside their labels
// ("ended").
export async function crash(page, from, timeoutMs = 60000) {
  const blue = ([r, g, b]) => b > 200 && r < 150 && g > 100 && g < 200;
  const green = ([r, g, b]) => g - r > 70 && g - b > 50;
  const endScreen = async () => blue(await colourAt(page, [-70, -76])) && blue(await colourAt(page, [-110, -64])) &&
                                green(await colourAt(page, [70, -76]));
  for (const deadline = Date.now() + timeoutMs; Date.now() < deadline;) {
    if (page.logLines.slice(from).some((line) => line.includes('Continue offered.'))) {
      return 'offered';
    }
    if (await endScreen()) {
      return 'ended';
    }
    await pause(250);
  }
  throw new Error('no crash within ' + timeoutMs + ' ms; last lines:\n' + page.logLines.slice(-20).join('\n'));
}

// Where the game's node at `path` is: {left, top, right, bottom} in the page's CSS pixels, its world
// scale and opacity (the page's Module.velmoraNodeBox), or null when it is inactive or has no Rect.
export function nodeBox(page, path) {
  return page.evaluate((path) => {
    const box = Module.velmoraNodeBox(path);
    if (!box) {
      return null;
    }
    const canvas = document.getElementById('canvas');
    const at = canvas.getBoundingClientRect();
    const s = at.width / canvas.width;
    return {left: at.left + box.left * s, top: at.top + box.top * s, right: at.left + box.right * s,
            bottom: at.top + box.bottom * s, scale: box.scale, alpha: box.alpha};
  }, path);
}

// Waits until the node at `path` is shown whole (a panel opened to its full size or beyond, not faded).
export function shownWhole(page, path, timeout = 20000) {
  return page.waitForFunction((path) => {
    const box = Module.velmoraNodeBox(path);
    return box && box.scale > 0.999 && box.alpha > 0.999;
  }, {timeout}, path);
}

// A finger's tap at the centre of the game's node at `path`, once the node holds still: a screen's
// controls slide and pop in, and a tap during that lands beside them.
export async function tapNode(page, path) {
  let box = await nodeBox(page, path);
  for (let i = 0; i < 25 && box; ++i) {
    await pause(200);
    const next = await nodeBox(page, path);
    const still = next && ['left', 'top', 'right', 'bottom'].every((side) => Math.abs(next[side] - box[side]) < 0.5);
    box = next;
    if (still) {
      break;
    }
  }
  if (!box) {
    throw new Error('no node to tap at ' + path);
  }
  await page.touchscreen.tap((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The session the game has recorded so far (README.md, "Replaying a session"), as text.
export function sessionText(page) {
  return page.evaluate(() => new TextDecoder().decode(Module.velmoraSessionFile()));
}

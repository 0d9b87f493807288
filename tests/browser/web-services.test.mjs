// The web build's preference store and HTTP client in a real browser, through the probe page
// (probe/WebServicesProbe.cpp): what the store has accepted survives reloads and a killed browser, an
// unusable IndexedDB leaves the game in memory with one line, failed writes are kept and retried, and
// fetch keeps the desktop client's limits and error reports.
import assert from 'node:assert/strict';
import http from 'node:http';
import {after, before, describe, test} from 'node:test';

import {kill, launch, makeProfile, openPage, probeBuild, removeProfile, serve} from './harness.mjs';

let server;
before(async () => { server = await serve({root: probeBuild, leaderboard: false}); });
after(async () => { await server.close(); });

async function openProbe(browser, prepare) {
  const page = await openPage(browser);
  if (prepare) {
    await page.evaluateOnNewDocument(prepare);
  }
  await page.goto(server.url + 'probe.html');
  await page.waitForLog('Probe ready');
  return page;
}

// Runs `reload` (which reloads the page) and waits for the probe to be ready again.
async function reloaded(page, reload) {
  const from = page.mark();
  await reload();
  await page.waitForLog('Probe ready', {from});
}

// Calls a probe function with string arguments (numbers for ints); resolves to its result.
function call(page, name, ...args) {
  const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
  const returns = name === 'ProbeAll' || name === 'ProbeResult' ? 'string' : 'number';
  return page.evaluate((name, returns, types, args) => Module.ccall(name, returns, types, args),
                       name, returns, types, args);
}

// Waits until every transaction the store issued has completed.
function settled(page) {
  return page.waitForFunction(() => Module.velmoraPrefs.inFlight === 0);
}

// The values of every kind, a SetAll that repeats a key, and what the probe lists for them.
async function writeSample(page) {
  await call(page, 'ProbeSet', 'Coins', 'int', '-2147483648');
  await call(page, 'ProbeSet', 'Volume', 'float', '0.75');
  await call(page, 'ProbeSet', 'Username', 'string', 'Zoë ⛵ "|"');
  await call(page, 'ProbeSet', 'Changes', 'string', 'a string first');
  await call(page, 'ProbeSet', 'Changes', 'int', '7'); // a set may change the key's type
  await page.evaluate(() => {
    Module.ccall('ProbeSetAllAdd', null, ['string', 'string', 'string'], ['Wallet', 'int', '10']);
    Module.ccall('ProbeSetAllAdd', null, ['string', 'string', 'string'], ['Pending', 'int', '1']);
    Module.ccall('ProbeSetAllAdd', null, ['string', 'string', 'string'], ['Wallet', 'int', '250']);
    Module.ccall('ProbeSetAllCommit', null, [], []);
  });
}
const sampleListing = 'Changes=int:7\nCoins=int:-2147483648\nPending=int:1\nUsername=string:Zoë ⛵ "|"\n' +
                      'Volume=float:0.75\nWallet=int:250\n';

describe('preference store', () => {
  test('what it accepted survives a reload that follows at once, and a browser killed after it', async () => {
    const profile = makeProfile();
    try {
      let browser = await launch(profile);
      let page = await openProbe(browser);
      assert.equal(await call(page, 'ProbeAll'), '');
      await writeSample(page);
      // The reload leaves in the same task as the last write, before any transaction can complete.
      await reloaded(page, () => page.evaluate(() => {
        Module.ccall('ProbeSet', null, ['string', 'string', 'string'], ['Last', 'int', '42']);
        location.reload();
      }));
      assert.equal(await call(page, 'ProbeAll'), sampleListing.replace('Pending', 'Last=int:42\nPending'));

      await call(page, 'ProbeDeleteAll');
      await call(page, 'ProbeSet', 'AfterReset', 'int', '3');
      await settled(page);
      await kill(browser);
      browser = await launch(profile);
      page = await openProbe(browser);
      assert.equal(await call(page, 'ProbeAll'), 'AfterReset=int:3\n');
      await browser.close();
    } finally {
      removeProfile(profile);
    }
  });

  test('an IndexedDB the page cannot open leaves the store in memory with one error line', async () => {
    const profile = makeProfile();
    try {
      const browser = await launch(profile);
      const page = await openProbe(browser, () => {
        indexedDB.open = () => { throw new DOMException('storage is disabled', 'SecurityError'); };
      });
      const errors = page.logLines.filter((line) => line.startsWith('ERROR'));
      assert.deepEqual(errors, ['ERROR Preference store IndexedDB could not be opened (SecurityError: storage is ' +
                                'disabled): running from memory, progress of this session will not be saved']);
      await writeSample(page);
      assert.equal(await call(page, 'ProbeAll'), sampleListing);
      await browser.close();
    } finally {
      removeProfile(profile);
    }
  });

  test('writes that fail are kept, retried with the next write, and logged once each way', async () => {
    const profile = makeProfile();
    try {
      const browser = await launch(profile);
      // While failWrites is set, every write transaction aborts as a full disk would make it.
      const page = await openProbe(browser, () => {
        window.failWrites = false;
        const commit = IDBTransaction.prototype.commit;
        IDBTransaction.prototype.commit = function () {
          return window.failWrites ? this.abort() : commit.call(this);
        };
      });
      await call(page, 'ProbeSet', 'Kept', 'int', '1');
      await call(page, 'ProbeSet', 'Gone', 'int', '1');
      await settled(page);
      const from = page.mark();
      await page.evaluate(() => { window.failWrites = true; });
      await call(page, 'ProbeDeleteAll');
      await writeSample(page);
      await settled(page);
      assert.equal(await call(page, 'ProbeIsStored', 'Wallet'), 0);
      await call(page, 'ProbeSet', 'Coins', 'int', '5');
      await settled(page);
      await page.evaluate(() => { window.failWrites = false; });
      await call(page, 'ProbeFlush');
      await settled(page);
      assert.equal(await call(page, 'ProbeIsStored', 'Wallet'), 1);
      assert.deepEqual(page.logLines.slice(from).filter((line) => /^(INFO|ERROR) Preference/.test(line)), [
        'ERROR Preference store could not write to IndexedDB (unknown error): unsaved values are kept in memory ' +
            'and retried at every write',
        'INFO Preference store saved the values it had kept in memory',
      ]);
      await reloaded(page, () => page.reload());
      assert.equal(await call(page, 'ProbeAll'), sampleListing.replace('Coins=int:-2147483648', 'Coins=int:5'));
      await browser.close();
    } finally {
      removeProfile(profile);
    }
  });
});

describe('HTTP through fetch', () => {
  let replies;
  let origin;
  before(async () => {
    // The probe's client: 1 s to the headers, 2 s in all, 64 bytes of body at most.
    replies = http.createServer((request, reply) => {
      const cors = {'Access-Control-Allow-Origin': '*'};
      switch (request.url) {
      case '/ok': reply.writeHead(200, cors).end('1|250|0|Zoë|0|0\n'); break;
      case '/missing': reply.writeHead(404, cors).end('no such board'); break;
      case '/announced-big': reply.writeHead(200, {...cors, 'Content-Length': 65}).end('x'.repeat(65)); break;
      case '/streamed-big': reply.writeHead(200, cors); reply.write('x'.repeat(40)); reply.end('x'.repeat(40)); break;
      case '/exact-cap': reply.writeHead(200, cors).end('x'.repeat(64)); break;
      case '/no-cors': reply.writeHead(200).end('hidden'); break;
      case '/no-headers': setTimeout(() => reply.writeHead(200, cors).end('late'), 4000); break;
      case '/slow-body':
        reply.writeHead(200, cors);
        reply.write('x');
        setTimeout(() => reply.end('y'), 4000);
        break;
      default: reply.writeHead(500).end();
      }
    });
    await new Promise((resolve) => replies.listen(0, '127.0.0.1', resolve));
    origin = 'http://127.0.0.1:' + replies.address().port;
  });
  after(() => { replies.closeAllConnections(); replies.close(); });

  test('replies, HTTP errors and every limit end as the desktop client reports them', async () => {
    const profile = makeProfile();
    try {
      const browser = await launch(profile);
      const page = await openProbe(browser);
      const refused = 'http://127.0.0.1:9/';
      const cases = [
        [origin + '/ok', 'ok 200 \n1|250|0|Zoë|0|0\n'],
        [origin + '/missing', 'http 404 HTTP error 404\nno such board'],
        [origin + '/exact-cap', 'ok 200 \n' + 'x'.repeat(64)],
        [origin + '/announced-big', 'network 0 reply too large: over the limit of 64 bytes\n'],
        [origin + '/streamed-big', 'network 0 reply too large: over the limit of 64 bytes\n'],
        [origin + '/no-headers', 'network 0 no reply within 1000 ms\n'],
        [origin + '/slow-body', 'network 0 timed out after 2000 ms\n'],
        [origin + '/no-cors', /^network 0 could not reach 127\.0\.0\.1:\d+ \(Failed to fetch\)\n$/],
        [refused, 'network 0 could not reach 127.0.0.1:9 (Failed to fetch)\n'],
        ['ftp://127.0.0.1/file', 'network 0 unsupported address (http and https only): ftp://127.0.0.1/file\n'],
      ];
      const ids = [];
      for (const [url] of cases) {
        ids.push(await call(page, 'ProbeGet', url));
      }
      const results = await page.evaluate(async (ids) => {
        const out = [];
        for (const id of ids) {
          let result = 'pending';
          for (let i = 0; i < 100 && result === 'pending'; ++i) { // 10 s at most
            result = Module.ccall('ProbeResult', 'string', ['number'], [id]);
            if (result === 'pending') {
              await new Promise((resolve) => setTimeout(resolve, 100));
            }
          }
          out.push(result);
        }
        return out;
      }, ids);
      cases.forEach(([url, expected], i) => {
        if (expected instanceof RegExp) {
          assert.match(results[i], expected, url);
        } else {
          assert.equal(results[i], expected, url);
        }
      });
      await browser.close();
    } finally {
      removeProfile(profile);
    }
  });
});

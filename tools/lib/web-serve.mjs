// Serves the web build and the leaderboard service from one origin, as deploy/'s nginx does in
// production: the page's files from ROOT, and /leaderboard/... passed on to a velmora-leaderboard this
// server starts on a free loopback port (the prefix stripped). The browser tests start it the same way
// through startServer().
//
//   node tools/lib/web-serve.mjs --root build/web [--host 127.0.0.1] [--port 8080]
//        [--service build/release/velmora-leaderboard --db FILE --board PUBLIC:PRIVATE]
import {spawn} from 'node:child_process';
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.otf': 'font/otf',
  '.ttf': 'font/ttf',
};
// Worth compressing on the way; PNG, Ogg and the like already are.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt',
                              '.wav', '.otf', '.ttf']);
const leaderboardPrefix = '/leaderboard/';

// A free loopback port, taken by binding port 0 and letting it go.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForService(port, child) {
  for (let i = 0; i < 100; ++i) { // at most 10 s
    if (child.exitCode !== null) {
      throw new Error('velmora-leaderboard ended with status ' + child.exitCode);
    }
    const up = await new Promise((resolve) => {
      const request = http.get({host: '127.0.0.1', port, path: '/health', timeout: 500}, (reply) => {
        reply.resume();
        resolve(reply.statusCode === 200);
      });
      request.on('error', () => resolve(false));
      request.on('timeout', () => { request.destroy(); resolve(false); });
    });
    if (up) {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('velmora-leaderboard did not answer on port ' + port);
}

// Gzipped copies of the files, made once per file version.
const gzipCache = new Map();
async function gzipped(file, stat) {
  const key = file + ':' + stat.mtimeMs + ':' + stat.size;
  if (!gzipCache.has(key)) {
    gzipCache.set(key, fs.readFile(file).then((data) => zlib.gzipSync(data, {level: 6})));
  }
  return gzipCache.get(key);
}

async function serveFile(root, request, reply) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch {
    reply.writeHead(400).end('bad address');
    return;
  }
  if (pathname.endsWith('/')) {
    pathname += 'index.html';
  }
  const file = path.join(root, path.normalize(pathname));
  if (!file.startsWith(root + path.sep)) {
    reply.writeHead(403).end('outside the served folder');
    return;
  }
  let stat;
  try {
    stat = await fs.stat(file);
  } catch {
    stat = null;
  }
  if (!stat || !stat.isFile()) {
    reply.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
    return;
  }
  const extension = path.extname(file);
  const headers = {
    'Content-Type': types[extension] || 'application/octet-stream',
    // The service worker keeps the game for offline starts; the browser asks again each time.
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    // As nginx does: asked again, a file the browser has already is not sent twice (the service
    // worker's copy of what the page has just loaded).
    'ETag': '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + '"',
  };
  if (request.headers['if-none-match'] === headers['ETag']) {
    reply.writeHead(304, headers).end();
    return;
  }
  if (compressible.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    const body = await gzipped(file, stat);
    headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = body.length;
    headers['Vary'] = 'Accept-Encoding';
    reply.writeHead(200, headers);
    reply.end(request.method === 'HEAD' ? undefined : body);
    return;
  }
  headers['Content-Length'] = stat.size;
  reply.writeHead(200, headers);
  if (request.method === 'HEAD') {
    reply.end();
  } else {
    createReadStream(file).pipe(reply);
  }
}

function proxy(servicePort, request, reply) {
  const forwarded = http.request({
    host: '127.0.0.1',
    port: servicePort,
    method: request.method,
    path: '/' + request.url.slice(leaderboardPrefix.length),
    headers: {...request.headers, 'x-forwarded-for': request.socket.remoteAddress},
    timeout: 10000,
  }, (answer) => {
    reply.writeHead(answer.statusCode, {...answer.headers, 'cache-control': 'no-store'});
    answer.pipe(reply);
  });
  forwarded.on('timeout', () => forwarded.destroy(new Error('timed out')));
  forwarded.on('error', () => {
    if (!reply.headersSent) {
      reply.writeHead(502, {'Content-Type': 'text/plain'});
    }
    reply.end('the leaderboard service did not answer');
  });
  request.pipe(forwarded);
}

// Starts serving; resolves to {url, port, close()}. `service` (optional): {program, db, boards: [..]}.
export async function startServer({root, host = '127.0.0.1', port = 0, service = null, quiet = true}) {
  root = path.resolve(root);
  let child = null;
  let servicePort = 0;
  if (service) {
    servicePort = await freePort();
    const args = ['--listen', '127.0.0.1:' + servicePort, '--db', service.db, '--access-log', 'off',
                  '--behind-proxy'];
    for (const board of service.boards) {
      args.push('--board', board);
    }
    child = spawn(service.program, args, {stdio: ['ignore', quiet ? 'ignore' : 'inherit', quiet ? 'ignore' : 'inherit']});
    await waitForService(servicePort, child);
  }
  const server = http.createServer((request, reply) => {
    if (request.url.startsWith(leaderboardPrefix)) {
      if (!child) {
        reply.writeHead(503, {'Content-Type': 'text/plain'}).end('no leaderboard service here');
        return;
      }
      proxy(servicePort, request, reply);
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      reply.writeHead(405).end();
      return;
    }
    serveFile(root, request, reply).catch(() => {
      if (!reply.headersSent) {
        reply.writeHead(500);
      }
      reply.end();
    });
  });
  // The bytes sent so far, headers and all, over every connection (for the benchmark).
  let sentBefore = 0;
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      sentBefore += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, host, resolve);
  });
  const actual = server.address().port;
  const shown = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
  return {
    url: 'http://' + (shown.includes(':') ? '[' + shown + ']' : shown) + ':' + actual + '/',
    port: actual,
    sent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, sentBefore),
    close: () => new Promise((resolve) => {
      if (child) {
        child.kill('SIGTERM');
      }
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

function lanAddresses() {
  return Object.values(os.networkInterfaces()).flat()
      .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

async function main() {
  const args = process.argv.slice(2);
  const options = {root: 'build/web', host: '127.0.0.1', port: 8080, quiet: false};
  let program = '';
  let db = '';
  const boards = [];
  for (let i = 0; i < args.length; ++i) {
    const value = args[i + 1];
    switch (args[i]) {
    case '--root': options.root = value; ++i; break;
    case '--host': options.host = value; ++i; break;
    case '--port': options.port = Number(value); ++i; break;
    case '--service': program = value; ++i; break;
    case '--db': db = value; ++i; break;
    case '--board': boards.push(value); ++i; break;
    default:
      console.error('web-serve: unknown option ' + args[i]);
      process.exit(2);
    }
  }
  if (program) {
    options.service = {program, db, boards};
  }
  const served = await startServer(options);
  console.log('Velmora is served at ' + served.url + (program ? ' (leaderboard at ' + served.url + 'leaderboard/)' : ''));
  if (options.host === '127.0.0.1' || options.host === 'localhost') {
    console.log('From a phone on the same network: tools/web serve --host 0.0.0.0, then open');
    console.log('http://THIS-MACHINE:' + served.port + '/ on the phone. It plays over plain HTTP, but offline start');
    console.log('and installing need HTTPS: put the nginx of deploy/ in front (docs/leaderboard-service.md).');
  } else {
    for (const address of lanAddresses()) {
      console.log('On a phone on the same network: http://' + address + ':' + served.port + '/');
    }
    console.log('Offline start and installing need HTTPS there: put the nginx of deploy/ in front ' +
                '(docs/leaderboard-service.md).');
  }
  console.log('Ctrl-C stops it.');
  const stop = () => served.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error('web-serve: ' + e.message);
    process.exit(1);
  });
}

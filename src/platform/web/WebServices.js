// The browser's half of the engine's web services, run inside the module before main (emcc --pre-js):
// the preference store's IndexedDB, HTTP through fetch, reachability and opening addresses. The C++
// classes in this folder call it through EM_JS functions.

// Text and bytes handed to C++ in two steps: a call leaves them here and returns their length in bytes,
// then C++ copies them into a buffer of its own (no allocation in the module's heap from JavaScript).
Module.velmoraOut = new Uint8Array(0);
Module.velmoraHand = function (value) {
  Module.velmoraOut = typeof value === 'string' ? new TextEncoder().encode(value) : value;
  return Module.velmoraOut.length;
};

// The preference store. Every key lives in one object store; a value is {t: 0 int | 1 float | 2 string,
// v: number | Uint8Array (the string's bytes, kept exactly)}. `values` mirrors what the C++ store holds,
// so a write that failed can be retried with the latest value of each key.
Module.velmoraPrefs = (function () {
  const databaseName = 'velmora';
  const storeName = 'prefs';
  const openTimeoutMs = 5000;
  const p = {
    db: null,
    openError: '',
    values: new Map(), // key -> {t, v}
    loadedKeys: [],
    sequence: 0,
    latest: new Map(), // key -> sequence of the last transaction that wrote it
    failed: new Set(), // keys whose last write failed
    clearSequence: 0,
    clearFailed: false,
    failing: false,
    news: [], // [level, line] for the game's log
    batch: null,
    inFlight: 0, // transactions issued and not yet completed or aborted: a browser kill may lose these
  };

  p.open = function () {
    return new Promise((resolve) => {
      let settled = false;
      let timer = 0;
      const finish = (error) => {
        if (settled) {
          return;
        }
        settled = true;
        clearTimeout(timer);
        p.openError = error;
        resolve();
      };
      timer = setTimeout(() => finish('IndexedDB did not answer within ' + openTimeoutMs / 1000 + ' s'),
                         openTimeoutMs);
      let request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) {
          finish('this browser has no IndexedDB');
          return;
        }
        request = indexedDB.open(databaseName, 1);
      } catch (e) {
        finish(describe(e));
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(storeName);
      request.onerror = () => finish(describe(request.error));
      request.onsuccess = () => {
        const db = request.result;
        if (settled) {
          db.close(); // too late: this session already runs from memory
          return;
        }
        let keys = [];
        let rows = [];
        try {
          const tx = db.transaction(storeName, 'readonly');
          const store = tx.objectStore(storeName);
          store.getAllKeys().onsuccess = (e) => { keys = e.target.result; };
          store.getAll().onsuccess = (e) => { rows = e.target.result; };
          tx.oncomplete = () => {
            keys.forEach((key, i) => {
              const row = rows[i];
              if (typeof key === 'string' && Readable(row)) {
                p.values.set(key, {t: row.t, v: row.v});
              }
            });
            p.loadedKeys = Array.from(p.values.keys());
            p.db = db;
            // Another tab upgrading or deleting the database: let it, this tab then runs from memory.
            db.onversionchange = () => { db.close(); p.db = null; };
            finish('');
          };
          tx.onabort = () => { db.close(); finish('reading failed: ' + describe(tx.error)); };
        } catch (e) {
          db.close();
          finish('reading failed: ' + describe(e));
        }
      };
    });
  };

  function Readable(row) {
    if (!row || typeof row !== 'object') {
      return false;
    }
    return (row.t === 0 && typeof row.v === 'number') || (row.t === 1 && typeof row.v === 'number') ||
           (row.t === 2 && row.v instanceof Uint8Array);
  }

  function describe(error) {
    if (!error) {
      return 'unknown error';
    }
    return error.name && error.message ? error.name + ': ' + error.message : String(error);
  }

  // One transaction: an optional clear, the retries of earlier failures, then `records` in order.
  p.write = function (records, clear) {
    const sequence = ++p.sequence;
    if (clear) {
      p.values.clear();
      p.failed.clear();
      p.latest.clear();
    }
    for (const r of records) {
      p.values.set(r.key, {t: r.t, v: r.v});
    }
    if (!p.db) {
      return;
    }
    const clearing = clear || p.clearFailed;
    // After a failed clear the store may hold anything: clear it again and write every value.
    const retried = p.clearFailed ? Array.from(p.values.keys()) : Array.from(p.failed);
    const written = new Set(retried);
    records.forEach((r) => written.add(r.key));
    written.forEach((key) => p.latest.set(key, sequence));
    if (clearing) {
      p.clearSequence = sequence;
    }
    const failed = (why) => {
      written.forEach((key) => {
        if (p.latest.get(key) === sequence && p.values.has(key)) {
          p.failed.add(key);
        }
      });
      if (clearing && p.clearSequence === sequence) {
        p.clearFailed = true;
      }
      if (!p.failing) {
        p.failing = true;
        p.news.push(['error', 'Preference store could not write to IndexedDB (' + why +
                     '): unsaved values are kept in memory and retried at every write']);
      }
    };
    let tx;
    try {
      tx = p.db.transaction(storeName, 'readwrite', {durability: 'relaxed'});
      const store = tx.objectStore(storeName);
      if (clearing) {
        store.clear();
      }
      for (const key of retried) {
        const value = p.values.get(key);
        if (value) {
          store.put(value, key);
        }
      }
      for (const r of records) {
        store.put({t: r.t, v: r.v}, r.key);
      }
      // Hands the transaction to the browser now, not when this task ends: a reload that follows at
      // once then still finds it.
      if (tx.commit) {
        tx.commit();
      }
    } catch (e) {
      if (tx) {
        try { tx.abort(); } catch (ignored) { /* already finished */ }
      }
      failed(describe(e));
      return;
    }
    ++p.inFlight;
    tx.oncomplete = () => {
      --p.inFlight;
      written.forEach((key) => {
        if (p.latest.get(key) === sequence) {
          p.failed.delete(key);
        }
      });
      if (clearing && p.clearSequence === sequence) {
        p.clearFailed = false;
      }
      if (p.failing && p.failed.size === 0 && !p.clearFailed) {
        p.failing = false;
        p.news.push(['info', 'Preference store saved the values it had kept in memory']);
      }
    };
    tx.onabort = () => {
      --p.inFlight;
      failed(describe(tx.error));
    };
  };

  p.isStored = function (key) {
    return p.db !== null && !p.clearFailed && !p.failed.has(key);
  };

  // For tests and the console: every key and its value as the game reads it.
  p.dump = function () {
    const out = {};
    const text = new TextDecoder();
    p.values.forEach((value, key) => { out[key] = value.t === 2 ? text.decode(value.v) : value.v; });
    return out;
  };

  return p;
})();

// The page waits for the store: main starts only once every key has been read.
if (typeof Module.preRun === 'function') {
  Module.preRun = [Module.preRun];
}
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('velmora-prefs');
  Module.velmoraPrefs.open().then(() => removeRunDependency('velmora-prefs'));
  // Asks the browser not to evict the store under storage pressure; it may say no.
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(
        (granted) => Module.velmoraPrefs.news.push(
            ['info', granted ? 'Persistent storage granted'
                             : 'Persistent storage not granted: the browser may clear the progress when space runs low']),
        () => {});
  }
});

// HTTP GET through fetch, with the desktop client's limits: a connect time-out (until the reply's
// headers arrive), a total time-out, and a cap on the body.
Module.velmoraFetch = (function () {
  const f = {pending: new Map(), done: [], current: null};

  f.start = function (id, url, connectMs, totalMs, maxBytes) {
    const controller = new AbortController();
    const entry = {controller: controller, why: ''};
    const stop = (why) => {
      if (!entry.why) {
        entry.why = why;
      }
      controller.abort();
    };
    const tooLarge = 'reply too large: over the limit of ' + maxBytes + ' bytes';
    const totalTimer = setTimeout(() => stop('timed out after ' + totalMs + ' ms'), totalMs);
    const connectTimer = setTimeout(() => stop('no reply within ' + connectMs + ' ms'), connectMs);
    f.pending.set(id, entry);
    const finish = (result) => {
      clearTimeout(totalTimer);
      clearTimeout(connectTimer);
      if (f.pending.delete(id)) {
        result.id = id;
        f.done.push(result);
      }
    };
    let host = url;
    try {
      host = new URL(url).host;
    } catch (ignored) { /* the whole address then */ }
    fetch(url, {signal: controller.signal, cache: 'no-store', credentials: 'omit', redirect: 'follow'})
        .then(async (reply) => {
          clearTimeout(connectTimer);
          const announced = Number(reply.headers.get('Content-Length'));
          if (announced > maxBytes) {
            stop(tooLarge);
            throw new Error(tooLarge);
          }
          const chunks = [];
          let size = 0;
          if (reply.body) {
            const reader = reply.body.getReader();
            for (;;) {
              const part = await reader.read();
              if (part.done) {
                break;
              }
              size += part.value.length;
              if (size > maxBytes) {
                stop(tooLarge);
                throw new Error(tooLarge);
              }
              chunks.push(part.value);
            }
          }
          const body = new Uint8Array(size);
          let at = 0;
          for (const chunk of chunks) {
            body.set(chunk, at);
            at += chunk.length;
          }
          finish({status: reply.status, body: body, error: ''});
        })
        .catch((e) => finish({status: 0, body: new Uint8Array(0),
                              error: entry.why || 'could not reach ' + host + ' (' + (e && e.message || e) + ')'}));
  };

  f.cancel = function (id) {
    const entry = f.pending.get(id);
    if (entry) {
      f.pending.delete(id);
      entry.controller.abort();
    }
  };

  // Moves the next finished request into `current`; its id, or -1 when none has finished.
  f.next = function () {
    f.current = f.done.shift() || null;
    return f.current ? f.current.id : -1;
  };

  return f;
})();

// Reachability as the browser knows it, kept current by its online and offline events.
Module.velmoraOnline = typeof navigator === 'undefined' || navigator.onLine !== false;
if (typeof window !== 'undefined') {
  window.addEventListener('online', () => { Module.velmoraOnline = true; });
  window.addEventListener('offline', () => { Module.velmoraOnline = false; });
}

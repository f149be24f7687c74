// The store in the real program: when data.json is written, what happens to
// a damaged one, and the copy of the legacy file seen through load_data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { eventually, startHost } from '../support/host-driver.js';

const dataFile = (host) => join(host.dataHome, 'com.tamsel.app', 'data.json');

const startupDone = (host) => host.run(async () => { await (await import('./app.js')).start(); });

// Samples data.json every 10 ms and keeps each new content with its time.
function watchFile(path) {
  const seen = [];
  let last = null;
  const timer = setInterval(() => {
    let text;
    try { text = readFileSync(path, 'utf8'); } catch { return; }
    if (text !== last) seen.push({ at: Date.now(), data: JSON.parse(text) });
    last = text;
  }, 10);
  return { seen, stop: () => clearInterval(timer) };
}

test('data.json is written 400 ms after the last of a burst of changes, and at once on hide', async () => {
  const host = await startHost();
  const file = watchFile(dataFile(host));
  try {
    await startupDone(host);
    // The first start writes the empty document.
    assert.ok(await eventually(() => file.seen.length), 'first write');
    assert.deepEqual(file.seen[0].data, { progress: {}, recents: [], settings: {}, migrated: true });

    // Five changes 50 ms apart. A heavily loaded machine may stretch a gap
    // past 400 ms; that change then rightly gets its own write.
    const changes = await host.run(async () => {
      const { store } = await import('./core/store.js');
      const times = [];
      for (let i = 1; i <= 5; i += 1) {
        store.data.settings.burst = i;
        store.save();
        times.push(Date.now());
        if (i < 5) await new Promise((resolve) => { setTimeout(resolve, 50); });
      }
      return times;
    });
    const expected = [1, 2, 3, 4, 5].filter((v, i) => i === 4 || changes[i + 1] - changes[i] >= 400);
    await new Promise((resolve) => { setTimeout(resolve, 1000); });
    const burst = file.seen.filter((s) => s.data.settings.burst !== undefined);
    assert.deepEqual(burst.map((s) => s.data.settings.burst), expected, 'one write per quiet period');
    const last = burst.at(-1).at - changes[4];
    assert.ok(last >= 399, `written ${last} ms after the last change`);

    const hiddenAt = await host.run(async () => {
      const { store } = await import('./core/store.js');
      store.data.settings.hidden = true;
      store.save();
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      return Date.now();
    });
    const written = await eventually(() => file.seen.find((s) => s.data.settings.hidden));
    assert.ok(written, 'hiding writes');
    assert.ok(written.at - hiddenAt < 400, `written ${written.at - hiddenAt} ms after hiding, not on the delay`);
  } finally {
    file.stop();
    await host.close();
  }
});

test('a damaged data.json does not stop the reader and is kept beside the new one', async () => {
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-store-'));
  const damaged = '{"progress":{"book.pdf|9":{"page":12,"bookmarks":[3,';
  mkdirSync(join(dataHome, 'com.tamsel.app'), { recursive: true });
  writeFileSync(join(dataHome, 'com.tamsel.app', 'data.json'), damaged);
  const host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
  try {
    await startupDone(host);
    assert.equal(await host.run(() => document.querySelectorAll('#langSelect option').length), 10);
    const folder = join(dataHome, 'com.tamsel.app');
    const copies = await eventually(() => {
      const found = readdirSync(folder).filter((f) => f.startsWith('data.json.damaged-'));
      return found.length ? found : null;
    });
    assert.ok(copies, 'damaged copy kept');
    assert.equal(readFileSync(join(folder, copies[0]), 'utf8'), damaged);
    // The copy is kept when the host loads the file; the page's first save follows.
    const saved = await eventually(() => {
      try { return JSON.parse(readFileSync(join(folder, 'data.json'), 'utf8')); } catch { return null; }
    });
    assert.deepEqual(saved?.progress, {});
  } finally {
    await host.close();
    rmSync(dataHome, { recursive: true, force: true });
  }
});

test('the legacy data file is copied over and reaches the page through load_data', async () => {
  const appData = mkdtempSync(join(tmpdir(), 'driftleaf-appdata-'));
  const legacy = '{"progress":{"old.pdf|77":{"page":4,"zoom":1,"ts":1}},"recents":[],"settings":{"locale":"fr"},"migrated":true}';
  mkdirSync(join(appData, 'Tamsel'));
  writeFileSync(join(appData, 'Tamsel', 'data.json'), legacy);
  const host = await startHost({ env: { APPDATA: appData } });
  try {
    await startupDone(host);
    const loaded = await host.call('load_data');
    assert.equal(loaded.ok, legacy);
    const page = await host.run(async () => {
      const { store } = await import('./core/store.js');
      return { progress: store.data.progress, lang: document.documentElement.lang };
    });
    assert.deepEqual(page, { progress: { 'old.pdf|77': { page: 4, zoom: 1, ts: 1 } }, lang: 'fr' });
    assert.equal(readFileSync(join(appData, 'Tamsel', 'data.json'), 'utf8'), legacy, 'legacy file untouched');
  } finally {
    await host.close();
    rmSync(appData, { recursive: true, force: true });
  }
});

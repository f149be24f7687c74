// The store in the real program: when data.json is written, what happens to
// a damaged or unreadable one, failed saves, and the copy of the legacy file
// seen through load_data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  chmodSync, existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { eventually, startHost } from '../support/host-driver.js';

const dataFile = (host) => join(host.dataHome, 'com.tamsel.app', 'data.json');

const startupDone = (host) => host.run(async () => { await (await import('./app.js')).start(); });

// A data folder holding `files` ({name: content}), for a host started on it.
function dataHomeWith(files) {
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-store-'));
  const folder = join(dataHome, 'com.tamsel.app');
  mkdirSync(folder, { recursive: true });
  for (const [name, content] of Object.entries(files)) writeFileSync(join(folder, name), content);
  return { dataHome, folder };
}

// Changes the page's document and writes it at once, as a page turn followed
// by a hide would.
const changeAndFlush = (host, key) => host.run(async (k) => {
  const { store } = await import('./core/store.js');
  store.data.settings[k] = true;
  store.save();
  await store.flush();
}, key);

// Makes `folder` refuse new files, also for root (an immutable folder), and
// returns the undo; null when this file system or user cannot do either.
function lockFolder(folder) {
  const probe = join(folder, '.probe');
  const refuses = () => {
    try { writeFileSync(probe, ''); rmSync(probe); return false; } catch { return true; }
  };
  chmodSync(folder, 0o555);
  if (refuses()) return () => chmodSync(folder, 0o755);
  chmodSync(folder, 0o755);
  try { execFileSync('chattr', ['+i', folder], { stdio: 'ignore' }); } catch { return null; }
  if (refuses()) return () => execFileSync('chattr', ['-i', folder]);
  execFileSync('chattr', ['-i', folder]);
  return null;
}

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
    await eventually(() => file.seen.length, 5000, 'the first write');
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
    // The write of the last change ends the burst.
    await eventually(() => file.seen.some((s) => s.data.settings.burst === 5), 10000, 'the write of the last change');
    const burst = file.seen.filter((s) => s.data.settings.burst !== undefined);
    assert.deepEqual(burst.map((s) => s.data.settings.burst), expected, 'one write per quiet period');
    const last = burst.at(-1).at - changes[4];
    assert.ok(last >= 399, `written ${last} ms after the last change`);

    const flushedAtOnce = await host.run(async () => {
      const { store } = await import('./core/store.js');
      store.data.settings.hidden = true;
      store.save();
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      // Writing at once, the store has no delayed write left waiting.
      return store.timer === null;
    });
    assert.ok(flushedAtOnce, 'hiding writes at once, not on the delay');
    await eventually(() => file.seen.find((s) => s.data.settings.hidden), 5000, 'the write on hide');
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
    }, 5000, 'the damaged copy');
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

test('a data.json that cannot be read is reported, and the page never writes over it', async () => {
  // A link that points at itself stands in for a file without read access,
  // which root (who may run these tests) reads regardless. Either way the
  // open fails while a save could still replace the name.
  const { dataHome, folder } = dataHomeWith({});
  const file = join(folder, 'data.json');
  symlinkSync('data.json', file);
  const host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
  try {
    await startupDone(host);
    const loaded = await host.call('load_data');
    assert.equal(loaded.errType, 'string');
    assert.match(loaded.err, / \(os error 40\)$/);
    await changeAndFlush(host, 'afterUnreadable');
    assert.ok(lstatSync(file).isSymbolicLink(), 'data.json was replaced');
    // Beside it only the host's grant file, written at the first start.
    assert.deepEqual(readdirSync(folder).sort(), ['data.json', 'grants.json']);
  } finally {
    await host.close();
    rmSync(dataHome, { recursive: true, force: true });
  }
});

test('when the damaged file cannot be kept aside, the page does not write over it', async (t) => {
  const damaged = '{"progress":{"book.pdf|9":{"page":12,"bookmarks":[3,';
  const { dataHome, folder } = dataHomeWith({ 'data.json': damaged });
  let unlock = lockFolder(folder);
  if (!unlock) {
    rmSync(dataHome, { recursive: true, force: true });
    t.skip('cannot make a folder refuse new files here (neither a plain user nor root with chattr)');
    return;
  }
  let host;
  try {
    host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
    await startupDone(host);
    const loaded = await host.call('load_data');
    assert.match(loaded.err ?? '', / \(os error \d+\)$/, 'the copy cannot be written');
    unlock();
    unlock = null;
    // The folder takes new files again: a page that wrote now would succeed.
    await changeAndFlush(host, 'afterFailedCopy');
    assert.equal(readFileSync(join(folder, 'data.json'), 'utf8'), damaged);
    assert.deepEqual(readdirSync(folder), ['data.json']);
  } finally {
    if (unlock) unlock();
    if (host) await host.close();
    rmSync(dataHome, { recursive: true, force: true });
  }
});

test('a member of the wrong shape is repaired, and its kept copy survives a restart', async () => {
  const original = '{"progress":[1,2],"recents":[],"settings":{"locale":"fr"},"migrated":true}';
  const { dataHome, folder } = dataHomeWith({ 'data.json': original });
  const kept = (h) => h.run(() => localStorage.getItem('tamsel:store:damaged'));
  try {
    let host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
    try {
      await startupDone(host);
      assert.equal(await kept(host), original);
      await changeAndFlush(host, 'repaired');
      const saved = JSON.parse(readFileSync(join(folder, 'data.json'), 'utf8'));
      assert.deepEqual([saved.progress, saved.settings], [{}, { locale: 'fr', repaired: true }]);
    } finally {
      await host.close({ keepData: true });
    }
    host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
    try {
      await startupDone(host);
      assert.equal(await kept(host), original, 'the kept copy is still there after a restart');
    } finally {
      await host.close({ keepData: true });
    }
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
});

test('a failed save leaves the document in memory, and the next save writes all of it', async () => {
  const host = await startHost();
  const file = dataFile(host);
  try {
    await startupDone(host);
    await eventually(() => existsSync(file), 5000);
    rmSync(file);
    mkdirSync(file);  // in the way of the save
    assert.match((await host.call('save_data', { content: '{}' })).err, / \(os error 21\)$/);
    await changeAndFlush(host, 'first');
    assert.ok(lstatSync(file).isDirectory());
    rmSync(file, { recursive: true });
    await changeAndFlush(host, 'second');
    const saved = JSON.parse(readFileSync(file, 'utf8'));
    assert.deepEqual([saved.settings.first, saved.settings.second], [true, true]);
  } finally {
    await host.close();
  }
});

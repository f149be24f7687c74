// Recent documents in the real program: documents opened by path become cards
// with JPEG covers in data.json, a card reopens its document, a card whose
// file has gone disappears with its message, and covers missing from older
// data are filled in by the background queue (not for files over 80 MiB).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, runHost, hostEnv, eventually, ARTIFACTS } from '../support/host-driver.js';
import { buildPdf, writeSparsePdf } from '../support/pdf-fixtures.js';

const MIB = 1048576;
const JPEG = /^data:image\/jpeg;base64,/;
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-recents-'));
  writeFileSync(join(dir, 'first.pdf'), buildPdf({ pages: 3, title: 'First' }));
  writeFileSync(join(dir, 'second.pdf'), buildPdf({ pages: 2, title: 'Second' }));
  writeFileSync(join(dir, 'older.pdf'), buildPdf({ pages: 2, title: 'Older' }));
  writeSparsePdf(join(dir, 'huge.pdf'), 81 * MIB);
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

const dataFile = (home) => join(home, 'com.tamsel.app', 'data.json');
const stored = (home) => {
  try { return JSON.parse(readFileSync(dataFile(home), 'utf8')); } catch { return null; }
};
const startupDone = (host) => host.run(async () => { await (await import('./app.js')).start(); });

// The grid as shown: each card's path, whether it has a cover image, its name.
const cards = (host) => host.run(() => [...document.querySelectorAll('#recentList .recent-card')].map((c) => ({
  path: c.title,
  cover: Boolean(c.querySelector('img.recent-thumb')),
  name: c.querySelector('.recent-name').textContent,
})));

const shownDoc = (host) => host.run(async () => (await import('./core/state.js')).state.docId);

test('opened documents become covered cards; a card reopens; a gone file loses its card', async () => {
  const first = join(dir, 'first.pdf');
  const second = join(dir, 'second.pdf');
  const host = await startHost({ args: [first] });
  try {
    await startupDone(host);
    const later = await runHost([second], { env: hostEnv(host.dataHome) });
    assert.equal(later.status, 0, later.stderr);
    const data = await eventually(() => {
      const d = stored(host.dataHome);
      return d?.recents?.length === 2 && d.recents.every((e) => JPEG.test(e.thumb ?? '')) && d;
    }, 30000);
    assert.ok(data, `data.json: ${JSON.stringify(stored(host.dataHome))?.slice(0, 300)}`);
    assert.deepEqual(data.recents.map((e) => [e.path, e.name, e.size]),
      [[second, 'second.pdf', readFileSync(second).length], [first, 'first.pdf', readFileSync(first).length]]);
    assert.ok(data.recents.every((e) => e.thumb.length < 20000), 'covers are small');
    const width = await host.run((src) => new Promise((ok) => { const i = new Image(); i.onload = () => ok(i.naturalWidth); i.src = src; }), data.recents[0].thumb);
    assert.ok(width <= 140, `cover ${width} px wide`);
    assert.deepEqual(await cards(host), [
      { path: second, cover: true, name: 'second.pdf' },
      { path: first, cover: true, name: 'first.pdf' },
    ]);

    // The card of the first document reopens it and moves it to the front.
    const before = data.recents[1].ts;
    await host.run((p) => document.querySelector(`.recent-card[title="${p}"]`).click(), first);
    assert.ok(await eventually(async () => (await shownDoc(host))?.startsWith('first.pdf|'), 20000));
    const moved = await eventually(() => stored(host.dataHome)?.recents?.[0]?.path === first && stored(host.dataHome), 10000);
    assert.ok(moved.recents[0].ts > before, 'a new time');

    // The second file is gone: its card goes, with the message.
    unlinkSync(second);
    await host.run((p) => document.querySelector(`.recent-card[title="${p}"]`).click(), second);
    const toast = await eventually(async () => {
      const text = await host.run(() => document.getElementById('toast').textContent);
      return text.includes('second.pdf') && text;
    }, 10000);
    assert.equal(toast, 'Cannot open second.pdf: missing or unreadable');
    assert.deepEqual((await cards(host)).map((c) => c.path), [first]);
    assert.ok(await eventually(() => stored(host.dataHome)?.recents?.length === 1, 5000), 'removed from data.json');
  } finally {
    await host.close();
  }
});

test('covers missing from older data come from the background queue, never for files over 80 MiB', async () => {
  const home = mkdtempSync(join(tmpdir(), 'driftleaf-recents-home-'));
  const older = join(dir, 'older.pdf');
  const huge = join(dir, 'huge.pdf');
  mkdirSync(join(home, 'com.tamsel.app'), { recursive: true });
  writeFileSync(dataFile(home), JSON.stringify({
    progress: {},
    recents: [
      { path: older, name: 'older.pdf', ts: 2 },
      { path: huge, name: 'huge.pdf', ts: 1 },
    ],
    settings: {},
    migrated: true,
  }));
  const host = await startHost({ env: { XDG_DATA_HOME: home } });
  try {
    await startupDone(host);
    const data = await eventually(() => {
      const d = stored(home);
      return JPEG.test(d?.recents?.[0]?.thumb ?? '') && Number.isInteger(d.recents[1].size) && d;
    }, 30000);
    assert.ok(data, `data.json: ${JSON.stringify(stored(home))?.slice(0, 300)}`);
    assert.equal(data.recents[0].size, readFileSync(older).length);
    assert.equal(data.recents[1].size, 81 * MIB, 'the size asked for is recorded');
    assert.equal(data.recents[1].thumb, undefined, 'no cover for a file over 80 MiB');
    assert.ok(await eventually(async () => (await cards(host))[0]?.cover, 5000));
    assert.deepEqual((await cards(host)).map((c) => c.cover), [true, false]);
    mkdirSync(ARTIFACTS, { recursive: true });
    await host.screenshot(join(ARTIFACTS, 'recents-grid.png'));
  } finally {
    await host.close();
    rmSync(home, { recursive: true, force: true });
  }
});

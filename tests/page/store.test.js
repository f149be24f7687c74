// The store in browser mode: what start-up makes of the stored text, when
// writes happen, and the one-time legacy import, in headless Chromium with a
// controlled clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

const stored = (page, key = 'tamsel:store') => page.evaluate((k) => localStorage.getItem(k), key);

// Runs `fn` with the page's store module.
const withStore = (page, fn, arg) => page.evaluate(
  async ([src, a]) => {
    const { store } = await import('./core/store.js');
    const { state } = await import('./core/state.js');
    return new Function('store', 'state', 'arg', `return (${src})(store, state, arg);`)(store, state, a);
  },
  [fn.toString(), arg],
);

test('a first start writes the empty document once, 400 ms after loading', async () => {
  const r = await openReader(h, { clock: true });
  try {
    await r.page.clock.runFor(399);
    assert.deepEqual(await r.storeWrites(), []);
    await r.page.clock.runFor(1);
    const writes = await r.storeWrites();
    assert.equal(writes.length, 1);
    assert.equal(writes[0].text, '{"progress":{},"recents":[],"settings":{},"migrated":true}');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('load repairs members of the wrong type, keeps the rest and a copy of the original', async () => {
  const original = JSON.stringify({
    progress: { 'a.pdf|10': { page: 3, zoom: 1, ts: 5, bookmarks: [2, 7] } },
    recents: { broken: true },
    settings: null,
    migrated: true,
    later: { kept: [1, 2] },
  });
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': original } });
  try {
    assert.equal(await r.page.locator('#langSelect option').count(), 10, 'start-up went on');
    await withStore(r.page, (store) => { store.save(); });
    await r.page.clock.runFor(400);
    const text = await stored(r.page);
    assert.equal(text, JSON.stringify(JSON.parse(text)), 'compact JSON');
    assert.deepEqual(JSON.parse(text), {
      progress: { 'a.pdf|10': { page: 3, zoom: 1, ts: 5, bookmarks: [2, 7] } },
      recents: [],
      settings: {},
      migrated: true,
      later: { kept: [1, 2] },
    });
    assert.equal(await stored(r.page, 'tamsel:store:damaged'), original);
  } finally {
    await r.close();
  }
});

test('stored text that is not JSON never stops start-up and is kept aside', async () => {
  const damaged = '{"progress": {"a.pdf|1": {"page": 4, "bookmarks": [1,';
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': damaged } });
  try {
    assert.equal(await r.page.locator('#langSelect option').count(), 10);
    assert.equal(await r.page.locator('.start-sub').textContent(), 'Read a PDF in peace');
    assert.ok(r.logs.some((l) => l.startsWith('error: store load failed')), r.logs.join('\n'));
    assert.equal(await stored(r.page, 'tamsel:store:damaged'), damaged);
    await r.page.clock.runFor(400);
    assert.equal(await stored(r.page), '{"progress":{},"recents":[],"settings":{},"migrated":true}');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a stored text that cannot be read is never overwritten in that run', async () => {
  const r = await openReader(h, {
    clock: true,
    storage: { 'tamsel:store': '{"progress":{"kept.pdf|1":{"page":6}}}' },
    setup: (context) => context.addInitScript(() => {
      const getItem = Storage.prototype.getItem;
      Storage.prototype.getItem = function failingRead(key) {
        if (key === 'tamsel:store') throw new Error('read failed');
        return getItem.call(this, key);
      };
    }),
  });
  try {
    assert.equal(await r.page.locator('#langSelect option').count(), 10, 'start-up went on');
    await withStore(r.page, (store) => {
      store.data.settings.spread = true;
      store.save();
    });
    await r.page.clock.runFor(1000);
    await withStore(r.page, (store) => store.flush());
    assert.deepEqual(await r.storeWrites(), []);
    // Named access bypasses the failing getItem: the stored text is intact.
    assert.equal(await r.page.evaluate(() => localStorage['tamsel:store']), '{"progress":{"kept.pdf|1":{"page":6}}}');
  } finally {
    await r.close();
  }
});

test('a burst of changes ends in one write, 400 ms after the last', async () => {
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': '{"migrated":true}' } });
  try {
    await r.page.clock.runFor(1000);
    assert.equal((await r.storeWrites()).length, 0, 'nothing to import, nothing written');
    for (let page = 1; page <= 5; page += 1) {
      await withStore(r.page, (store, state, p) => {
        store.saveProgress('book.pdf|100', p, 1);
      }, page);
      await r.page.clock.runFor(300);
    }
    assert.equal((await r.storeWrites()).length, 0);
    await r.page.clock.runFor(100);
    const writes = await r.storeWrites();
    assert.equal(writes.length, 1);
    const entry = JSON.parse(writes[0].text).progress['book.pdf|100'];
    assert.equal(entry.page, 5);
    assert.equal(entry.zoom, 1);
    assert.equal(entry.ts, writes[0].at - 400);
  } finally {
    await r.close();
  }
});

test('a write falling due during a page turn waits until the turn has ended', async () => {
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': '{"migrated":true}' } });
  try {
    await withStore(r.page, (store, state) => {
      state.animating = true;
      store.saveProgress('book.pdf|100', 2, 1);
    });
    await r.page.clock.runFor(1200);
    assert.deepEqual(await r.storeWrites(), [], 'nothing written while the turn runs');
    await withStore(r.page, (store, state) => { state.animating = false; });
    await r.page.clock.runFor(400);
    const writes = await r.storeWrites();
    assert.equal(writes.length, 1);
    assert.equal(JSON.parse(writes[0].text).progress['book.pdf|100'].page, 2);
  } finally {
    await r.close();
  }
});

test('hiding or leaving the page writes at once', async () => {
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': '{"migrated":true}' } });
  try {
    await withStore(r.page, (store) => {
      store.data.settings.spread = true;
      store.save();
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.deepEqual(JSON.parse(await stored(r.page)).settings, { spread: true });

    await withStore(r.page, (store) => {
      store.data.settings.turnStyle = 'curl';
      store.save();
    });
    // Leave the page before the delayed write is due.
    await r.page.goto(new URL('elsewhere', h.baseUrl).href);
    assert.deepEqual(JSON.parse(await stored(r.page)).settings, { spread: true, turnStyle: 'curl' });
  } finally {
    await r.close();
  }
});

test('legacy keys are imported once: stored entries win, a second start imports nothing', async () => {
  const r = await openReader(h, {
    clock: true,
    storage: {
      'tamsel:store': '{"progress":{"a.pdf|1":{"page":9}}}',
      'tamsel:progress:a.pdf|1': '{"page":2}',
      'tamsel:progress:b.pdf|2': '{"page":5,"zoom":1.25,"ts":3}',
      'tamsel:recents': '[{"path":"/books/b.pdf","name":"b.pdf","ts":3}]',
    },
  });
  try {
    await r.page.clock.runFor(400);
    const first = JSON.parse(await stored(r.page));
    assert.deepEqual(first.progress, { 'a.pdf|1': { page: 9 }, 'b.pdf|2': { page: 5, zoom: 1.25, ts: 3 } });
    assert.deepEqual(first.recents, [{ path: '/books/b.pdf', name: 'b.pdf', ts: 3 }]);
    assert.equal(first.migrated, true);
    assert.equal(await stored(r.page, 'tamsel:progress:a.pdf|1'), '{"page":2}', 'legacy keys stay');

    // Between the two runs: a new legacy entry appears and the list empties.
    await r.page.goto(new URL('between-runs', h.baseUrl).href);
    await r.page.evaluate(() => {
      localStorage.setItem('tamsel:progress:c.pdf|3', '{"page":8}');
      const data = JSON.parse(localStorage.getItem('tamsel:store'));
      data.recents = [];
      localStorage.setItem('tamsel:store', JSON.stringify(data));
    });
    await r.page.goto(h.baseUrl);
    await r.page.evaluate(() => import('./app.js').then((m) => m.start()));
    await r.page.clock.runFor(400);
    const data = await withStore(r.page, (store) => store.data);
    assert.equal(data.progress['c.pdf|3'], undefined);
    assert.deepEqual(data.recents, [], 'the legacy list is not taken again');
  } finally {
    await r.close();
  }
});

test('the accessors: progress per document, bookmarks, recents and settings', async () => {
  const r = await openReader(h, { clock: true, storage: { 'tamsel:store': '{"progress":{"__proto__":{"page":3}}}' } });
  try {
    const result = await withStore(r.page, (store) => {
      const none = store.progressOf('x.pdf|42');
      store.saveProgress(null, 9, 1); // no document: nothing recorded
      const before = JSON.stringify(store.data.progress);
      store.saveProgress('x.pdf|42', 7, 1.5);
      const copy = store.progressOf('x.pdf|42');
      copy.page = 99; // a copy: the stored entry keeps its page
      store.setBookmarks('x.pdf|42', [2, 5]);
      store.setSetting('turnStyle', 'curl');
      store.setRecents([{ path: '/a.pdf' }]);
      return {
        none, before, now: Date.now(),
        entry: store.data.progress['x.pdf|42'],
        odd: store.progressOf('__proto__'),
        bookmarks: store.bookmarksOf('x.pdf|42'),
        setting: store.setting('turnStyle'),
        unset: store.setting('toString'),
        recents: store.recents(),
      };
    });
    assert.equal(result.none, undefined);
    assert.equal(result.before, '{"__proto__":{"page":3}}');
    assert.deepEqual(result.entry, { page: 7, zoom: 1.5, ts: result.now, bookmarks: [2, 5] });
    assert.deepEqual(result.odd, { page: 3 }, 'an entry named like a built-in member is still its own');
    assert.deepEqual(result.bookmarks, [2, 5]);
    assert.equal(result.setting, 'curl');
    assert.equal(result.unset, undefined);
    assert.deepEqual(result.recents, [{ path: '/a.pdf' }]);
    await r.page.clock.runFor(400);
    const saved = JSON.parse((await r.storeWrites()).at(-1).text);
    assert.deepEqual(saved.progress['x.pdf|42'].bookmarks, [2, 5]);
    assert.equal(saved.settings.turnStyle, 'curl');
  } finally {
    await r.close();
  }
});

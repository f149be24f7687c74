// The language-request dialog and the support buttons in browser mode, and
// the recent grid: hidden in a browser, and built safely from whatever the
// stored list holds when a host is present.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { VERSION } from '../support/host-driver.js';
import { recordToasts, toasts, openBytes, waitShown } from '../support/reader-page.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

const storedData = (page) => page.evaluate(async () => (await import('./core/store.js')).store.data);
const isClosed = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('closed'), id);

test('the language request: open, empty send, Enter sends, record, clipboard and toast', async () => {
  const r = await openReader(harness, { languages: ['de-DE'] });
  try {
    await r.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: harness.baseUrl });
    await recordToasts(r.page);
    await r.page.click('#btnLangRequestStart');
    assert.equal(await isClosed(r.page, 'langRequestBox'), false);
    assert.equal(await r.page.evaluate(() => document.activeElement.id), 'langRequestInput');

    await r.page.click('#btnLangRequestSubmit');
    assert.deepEqual(await toasts(r.page), ['Please enter a language name']);
    assert.equal(await isClosed(r.page, 'langRequestBox'), false, 'stays open when empty');

    // A click on the panel, even near its edge, keeps the dialog open.
    await r.page.click('.lang-request-panel', { position: { x: 2, y: 2 } });
    assert.equal(await isClosed(r.page, 'langRequestBox'), false);

    await r.page.fill('#langRequestInput', '  Thai ');
    await r.page.fill('#langRequestNote', 'Isan');
    await r.page.press('#langRequestNote', 'Enter');
    assert.equal(await isClosed(r.page, 'langRequestBox'), false, 'Enter in the note adds a line');
    await r.page.press('#langRequestInput', 'Enter');
    await r.page.waitForFunction(() => document.getElementById('langRequestBox').classList.contains('closed'));

    const data = await storedData(r.page);
    assert.equal(data.langRequests.length, 1);
    assert.deepEqual({ ...data.langRequests[0], ts: 0 }, { lang: 'Thai', note: 'Isan', ui: 'en', ts: 0 });
    assert.equal(await r.page.evaluate(() => navigator.clipboard.readText()),
      `[Driftleaf — language request]\nDesired language: Thai\nCurrent UI: en\nApp version: ${VERSION}\nNote: Isan`);
    assert.equal((await toasts(r.page)).at(-1), 'Request copied — complete sending in your email app');

    // Reopening empties the fields; Escape in a field closes.
    await r.page.click('#btnLangRequestStart');
    assert.equal(await r.page.inputValue('#langRequestInput'), '');
    await r.page.press('#langRequestInput', 'Escape');
    assert.equal(await isClosed(r.page, 'langRequestBox'), true);
    // A click on the backdrop closes too.
    await r.page.click('#btnLangRequestStart');
    await r.page.mouse.click(5, 5);
    assert.equal(await isClosed(r.page, 'langRequestBox'), true);
  } finally {
    await r.close();
  }
});

test('a refused clipboard gets its message and the request is kept', async () => {
  const r = await openReader(harness, {
    setup: (context) => context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'clipboard', {
        get: () => ({ writeText: () => Promise.reject(new DOMException('denied', 'NotAllowedError')) }),
      });
    }),
  });
  try {
    await recordToasts(r.page);
    await r.page.click('#btnLangRequestStart');
    await r.page.fill('#langRequestInput', 'Thai');
    await r.page.click('#btnLangRequestSubmit');
    await r.page.waitForFunction(() => document.getElementById('langRequestBox').classList.contains('closed'));
    assert.equal((await storedData(r.page)).langRequests.length, 1);
    assert.deepEqual(await toasts(r.page), ['Could not copy the request — the email that opened holds all of it']);
  } finally {
    await r.close();
  }
});

test('in a browser the support buttons open the tip page in a new window without a handle', async () => {
  const r = await openReader(harness);
  try {
    await r.page.evaluate(() => {
      window.__opened = [];
      window.open = (...args) => { window.__opened.push(args); return null; };
    });
    await r.page.click('#btnSupportStart');
    assert.deepEqual(await r.page.evaluate(() => window.__opened),
      [['https://buymeacoffee.com/driftleaf', '_blank', 'noopener,noreferrer']]);
  } finally {
    await r.close();
  }
});

test('in a browser the recent box stays hidden and opening records nothing', async () => {
  const stored = JSON.stringify({ progress: {}, recents: [{ path: '/a.pdf', name: 'a.pdf', ts: 1 }], settings: {} });
  const r = await openReader(harness, { storage: { 'tamsel:store': stored } });
  try {
    assert.equal(await isClosed(r.page, 'recentBox'), true);
    await openBytes(r.page, 'book.pdf', buildPdf({ pages: 2 }));
    await waitShown(r.page, 1);
    assert.deepEqual((await storedData(r.page)).recents, [{ path: '/a.pdf', name: 'a.pdf', ts: 1 }]);
  } finally {
    await r.close();
  }
});

// A stand-in host that serves one stored document and knows no files.
function fakeHost(context, text) {
  return context.addInitScript((stored) => {
    window.__DRIFTLEAF__ = {
      invoke: async (cmd) => {
        if (cmd === 'load_data') return stored;
        if (cmd === 'take_launch_pdf') return null;
        if (cmd === 'save_data') return null;
        throw 'file not found';
      },
      listen: () => () => {},
    };
  }, text);
}

test('the grid shows at most twelve fit entries, as text, with only JPEG covers', async () => {
  const jpeg = 'data:image/jpeg;base64,/9j/4AAQ';
  const recents = [
    { path: '/b/evil.pdf', name: '<img src=x onerror="window.__pwned=1">', ts: 9, thumb: jpeg },
    { path: '/b/svg.pdf', name: 'svg.pdf', ts: 8, thumb: 'data:image/svg+xml;base64,PHN2Zz4=' },
    { path: 42, name: 'bad path', ts: 7 },
    { path: '/b/long.pdf', name: 'x'.repeat(5000), ts: 6 },
    { path: '/b/huge-cover.pdf', name: 'huge', thumb: 'A'.repeat(600 * 1024) },
    ...Array.from({ length: 15 }, (_, i) => ({ path: `/b/${i}.pdf`, name: `${i}.pdf`, ts: i, size: 200 * 1048576 })),
  ];
  const r = await openReader(harness, {
    setup: (context) => fakeHost(context, JSON.stringify({ progress: {}, recents, settings: {} })),
  });
  try {
    const grid = await r.page.evaluate(() => ({
      open: !document.getElementById('recentBox').classList.contains('closed'),
      cards: [...document.querySelectorAll('#recentList > .recent-card')].map((c) => ({
        type: c.type,
        title: c.title,
        name: c.querySelector('.recent-name').textContent,
        img: c.querySelector('img.recent-thumb')?.getAttribute('src') ?? null,
        placeholder: c.querySelector('.recent-thumb-placeholder')?.textContent ?? null,
      })),
      injected: document.querySelectorAll('#recentList .recent-name *').length,
    }));
    assert.equal(grid.open, true);
    assert.equal(grid.cards.length, 12);
    assert.deepEqual(grid.cards[0], { type: 'button', title: '/b/evil.pdf', name: recents[0].name, img: jpeg, placeholder: null });
    assert.deepEqual(grid.cards[1], { type: 'button', title: '/b/svg.pdf', name: 'svg.pdf', img: null, placeholder: 'PDF' });
    assert.deepEqual(grid.cards.slice(2).map((c) => c.title), Array.from({ length: 10 }, (_, i) => `/b/${i}.pdf`));
    assert.equal(grid.injected, 0);
    assert.equal(await r.page.evaluate(() => window.__pwned ?? null), null);
  } finally {
    await r.close();
  }
});

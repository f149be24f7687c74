// Book spreads and scanned-spread detection in the real page (headless
// Chromium): the switch with its key, label and refusals, turning spread by
// spread, and what detection makes of scanned spreads, slides, a blank wide
// page and portrait documents.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { makePdf, pageTint, waitIdle } from '../support/pdf-pages.js';
import { openBytes, recordToasts, toasts } from '../support/reader-page.js';
import { scannedSpreadPdf, widePdf } from '../support/spread-fixtures.js';

let harness;
let scanned;
before(async () => {
  harness = await startHarness();
  scanned = scannedSpreadPdf({ spreads: 4 });
});
after(async () => { await harness?.close(); });

const SPREAD_ON = { 'tamsel:store': JSON.stringify({ settings: { spread: true } }) };

async function reader(opts = {}, width = 1000, height = 800) {
  const r = await openReader(harness, opts);
  await r.page.setViewportSize({ width, height });
  // Let the resize pass before a document opens: a re-fit landing during
  // the first view would supersede it.
  await r.page.waitForTimeout(250);
  await recordToasts(r.page);
  await exposeReader(r.page);
  return r;
}

// Puts the reader's state and store on window.__reader: the predicates of
// waitForFunction must answer synchronously.
function exposeReader(page) {
  return page.evaluate(async () => {
    window.__reader = { state: (await import('./core/state.js')).state, store: (await import('./core/store.js')).store };
  });
}

// Waits until detection has decided for n documents.
const waitDetected = (page, n = 1) => page.waitForFunction(
  (k) => performance.getEntriesByName('spread-detected').length >= k, n, { timeout: 20000 },
);

// What the reader shows: page, pages of the view, indicator, spread button,
// base scale, the mounted canvas's CSS width, and the stored position.
function view(page) {
  return page.evaluate(async () => {
    const { state } = await import('./core/state.js');
    const { store } = await import('./core/store.js');
    const { visiblePages } = await import('./view/layout.js');
    const btn = document.getElementById('btnSpread');
    const base = document.querySelector('#pageHost canvas.base');
    return {
      page: state.currentPage,
      pages: visiblePages(),
      indicator: document.getElementById('pageIndicator').textContent,
      label: btn.textContent,
      disabled: btn.disabled,
      title: btn.title,
      baseScale: state.baseScale,
      cssWidth: base && parseInt(base.style.width, 10),
      preSpread: state.pdfPreSpread,
      setting: store.setting('spread'),
      stored: store.progressOf(state.docId)?.page,
    };
  });
}

// Colour of the mounted view, half-way down, px pixels right of a fraction
// of its width (a page's tinted border lies within 30 px of its left edge).
const colourAt = (page, fx, px = 4) => page.evaluate(([f, p]) => {
  const c = document.querySelector('#pageHost canvas.base');
  const d = c.getContext('2d').getImageData(Math.floor(c.width * f) + p, Math.floor(c.height / 2), 1, 1).data;
  return [d[0], d[1], d[2]];
}, [fx, px]);
const isTint = (rgb, num) => rgb.every((v, i) => Math.abs(v - pageTint(num)[i] * 255) < 12);

test('D switches to spreads: cover alone, then pairs, turning spread by spread', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'five.pdf', makePdf({ pages: 5 }));
    await waitDetected(r.page);
    assert.equal((await view(r.page)).label, 'Single');

    await r.page.keyboard.press('d');
    await r.page.waitForFunction(() => document.getElementById('btnSpread').textContent === 'Spread');
    await waitIdle(r.page);
    // The label follows at once; the view once the spread fit is drawn.
    await r.page.waitForFunction(() => document.querySelector('#pageHost canvas.base')?.style.width === '476px', null, { timeout: 10000 })
      .catch(() => {}); // the assertion below reports the width
    let v = await view(r.page);
    // Every view shares the two-column fit, the cover too: 952 / (2 x 612).
    assert.ok(Math.abs(v.baseScale - 952 / 1224) < 1e-9, String(v.baseScale));
    assert.deepEqual([v.page, v.pages, v.indicator, v.cssWidth, v.setting], [1, [1], '1 / 5', 476, true]);

    const walked = [];
    for (let i = 0; i < 3; i += 1) {
      await r.page.keyboard.press('ArrowRight');
      await r.page.waitForTimeout(50);
      await waitIdle(r.page);
      v = await view(r.page);
      walked.push([v.page, v.indicator, v.cssWidth]);
    }
    // The third press is refused at the last spread.
    assert.deepEqual(walked, [[2, '2-3 / 5', 952], [4, '4-5 / 5', 952], [4, '4-5 / 5', 952]]);
    assert.ok(isTint(await colourAt(r.page, 0), 4) && isTint(await colourAt(r.page, 0.5, 20), 5), 'pages 4 and 5 side by side');
    await r.page.waitForFunction(() => window.__reader.store.progressOf(window.__reader.state.docId)?.page === 4);

    // Back to single pages, then spreads again from page 5: the view snaps
    // to the spread that holds it, and that spread's start is stored.
    await r.page.keyboard.press('d');
    await r.page.waitForFunction(() => document.getElementById('btnSpread').textContent === 'Single');
    await r.page.keyboard.press('ArrowRight');
    await waitIdle(r.page);
    assert.equal((await view(r.page)).page, 5);
    await r.page.keyboard.press('d');
    await r.page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '4-5 / 5');
    v = await view(r.page);
    assert.deepEqual([v.page, v.stored], [4, 4]);
    // (distinct texts, in order of first appearance)
    assert.deepEqual(await toasts(r.page), ['Switched to spread (cover alone, then pairs)', 'Switched to single page']);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('in spread view a one-page document keeps one column and an even count ends alone', async () => {
  const r = await reader({ storage: SPREAD_ON });
  try {
    await openBytes(r.page, 'one.pdf', makePdf({ pages: 1 }));
    let v = await view(r.page);
    assert.ok(Math.abs(v.baseScale - 752 / 792) < 1e-9);
    assert.deepEqual([v.pages, v.label], [[1], 'Spread']);

    await openBytes(r.page, 'four.pdf', makePdf({ pages: 4 }));
    await r.page.keyboard.press('End');
    await r.page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '4 / 4');
    v = await view(r.page);
    assert.deepEqual([v.page, v.pages, v.cssWidth], [4, [4], 476]);
    await r.page.keyboard.press('ArrowLeft');
    await waitIdle(r.page);
    assert.deepEqual((await view(r.page)).pages, [2, 3]);
  } finally {
    await r.close();
  }
});

// Counts page renderings made for detection: whole canvases 180 to 320
// pixels wide read back.
function countDetectionRenders(context) {
  return context.addInitScript(() => {
    window.__detectionReads = 0;
    const original = CanvasRenderingContext2D.prototype.getImageData;
    CanvasRenderingContext2D.prototype.getImageData = function getImageData(x, y, w, h, ...rest) {
      if (x === 0 && y === 0 && w === this.canvas.width && w >= 180 && w <= 320) window.__detectionReads += 1;
      return original.call(this, x, y, w, h, ...rest);
    };
  });
}

test('detection: scanned spreads fall back to single pages; slides, blank and portrait pages do not', async () => {
  const r = await reader({ storage: SPREAD_ON, setup: countDetectionRenders });
  try {
    const docs = [
      // name, bytes, recognised, pages rendered for detection
      ['scanned.pdf', scanned, true, 3],
      ['portrait.pdf', makePdf({ pages: 12 }), false, 0],
      ['slides.pdf', widePdf({ pages: 9 }), false, 4],
      ['blank.pdf', widePdf({ pages: 2, width: 842, height: 595, blank: true }), false, 1],
      ['portrait-3.pdf', makePdf({ pages: 3 }), false, 0],
    ];
    for (const [i, [name, bytes, recognised, rendered]] of docs.entries()) {
      await r.page.evaluate(() => { window.__detectionReads = 0; window.__toasts.length = 0; });
      await openBytes(r.page, name, bytes);
      await waitDetected(r.page, i + 1);
      await waitIdle(r.page);
      const v = await view(r.page);
      assert.equal(v.preSpread, recognised, name);
      assert.equal(await r.page.evaluate(() => window.__detectionReads), rendered, `${name}: pages rendered`);
      assert.equal(v.setting, true, `${name}: the preference stays`);
      assert.equal(v.disabled, recognised, name);
      assert.equal(v.label, recognised ? 'Single' : 'Spread', name);
    }

    // The scanned document once more, to look at it closely.
    await openBytes(r.page, 'scanned.pdf', scanned);
    await waitDetected(r.page, docs.length + 1);
    await r.page.waitForFunction(() => document.querySelector('#pageHost canvas.base')?.style.width !== '');
    await r.page.waitForTimeout(100);
    const v = await view(r.page);
    // One column: the wide page alone fits the stage.
    assert.ok(Math.abs(v.baseScale - Math.min(752 / 792, 952 / 1238.4)) < 1e-6, String(v.baseScale));
    assert.deepEqual([v.pages, v.indicator, v.title], [[1], '1 / 4', 'Scanned spread PDF — each page already shows two pages']);
    assert.ok((await toasts(r.page)).includes('Scanned spread PDF detected — kept single-page view'));
    const measures = await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const { analyzePagePreSpread } = await import('./spread/spread.js');
      return analyzePagePreSpread(await state.pdfDoc.getPage(2));
    });
    assert.equal(measures.strong, true, JSON.stringify(measures));

    await r.page.evaluate(() => { window.__toasts.length = 0; });
    await r.page.keyboard.press('d');
    await r.page.waitForTimeout(200);
    assert.deepEqual(await toasts(r.page), ['Each page is already a scanned spread; pairing is disabled']);
    assert.equal((await view(r.page)).setting, true);
    // The first view went up before detection decided.
    const order = await r.page.evaluate(() => performance.getEntriesByType('mark')
      .filter((m) => ['document-shown', 'spread-detected'].includes(m.name)).slice(-2).map((m) => m.name));
    assert.deepEqual(order, ['document-shown', 'spread-detected']);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('without a document the switch keeps the preference; in portrait it refuses', async () => {
  const r = await reader();
  try {
    await r.page.keyboard.press('d');
    await r.page.waitForFunction(() => document.getElementById('btnSpread').textContent === 'Spread');
    assert.equal((await view(r.page)).setting, true);
    await r.page.evaluate(async () => { (await import('./core/state.js')).state.rotation = 90; });
    await r.page.click('#btnSpread');
    await r.page.waitForTimeout(100);
    assert.equal((await view(r.page)).setting, true);
    assert.deepEqual(await toasts(r.page), [
      'Switched to spread (cover alone, then pairs)',
      'Spread mode is unavailable in portrait (portrait is for enlarging a single page)',
    ]);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// The page view in Chromium: sharp canvases at the device-pixel ratio, the
// render cache under real use, spread composition, superseded shows and the
// debounced re-fit after a resize.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { openBytes, readerState } from '../support/reader-page.js';

let harness;
const ten = buildPdf({ pages: 10 });

before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

// Opens the reader with a stage of width x height CSS pixels.
async function reader(width = 1280, height = 800) {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width, height });
  return r;
}

const settle = (page, ms = 300) => page.waitForTimeout(ms);

// Waits until the render cache holds exactly these keys, in this order.
async function cacheBecomes(page, keys) {
  await page.evaluate(async () => { window.__render = await import('./view/render.js'); });
  await page.waitForFunction(
    (want) => JSON.stringify(window.__render.renderCache.keys()) === JSON.stringify(want),
    keys, { timeout: 10000 },
  ).catch(() => {}); // the assertion below reports what the cache holds instead
  assert.deepEqual((await readerState(page)).cacheKeys, keys);
}

test('canvases are sized for the device-pixel ratio', async () => {
  const r = await reader(1280, 800);
  try {
    const cases = [
      { dpr: 1, canvas: { width: 581, height: 752, cssWidth: '581px', cssHeight: '752px', count: 1 } },
      { dpr: 1.25, canvas: { width: 726, height: 940, cssWidth: '581px', cssHeight: '752px', count: 1 } },
      { dpr: 2, canvas: { width: 1162, height: 1504, cssWidth: '581px', cssHeight: '752px', count: 1 } },
    ];
    for (const { dpr, canvas } of cases) {
      await r.page.evaluate((d) => Object.defineProperty(window, 'devicePixelRatio', { value: d, configurable: true }), dpr);
      await openBytes(r.page, `dpr${dpr}.pdf`, ten);
      const s = await readerState(r.page);
      assert.ok(Math.abs(s.baseScale - 752 / 792) < 1e-9);
      assert.deepEqual(s.canvas, canvas, `ratio ${dpr}`);
      const hostSize = await r.page.evaluate(() => {
        const h = document.getElementById('pageHost');
        return [h.style.width, h.style.height];
      });
      assert.deepEqual(hostSize, ['581px', '752px']);
    }
  } finally {
    await r.close();
  }
});

test('the cache keeps the seven most recently used views', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'ten.pdf', ten);
    await cacheBecomes(r.page, [1, 2, 3]);
    const show = (n) => r.page.evaluate(async (p) => (await import('./view/page-view.js')).showPage(p), n);
    await show(5);
    // 5, then its neighbours 6, 4, 7 and 3 (a hit that becomes most recent).
    await cacheBecomes(r.page, [1, 2, 5, 6, 4, 7, 3]);
    await show(9);
    await cacheBecomes(r.page, [6, 4, 3, 9, 10, 8, 7]);

    // A hit hands back the mounted canvas itself.
    const same = await r.page.evaluate(async () => {
      const { renderPage } = await import('./view/render.js');
      return (await renderPage(9)) === document.querySelector('#pageHost canvas.base');
    });
    assert.equal(same, true);

    // At another zoom the stored entry no longer fits: a fresh, larger render
    // replaces it under the same key.
    const sizes = await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const { renderPage } = await import('./view/render.js');
      const before = await renderPage(9);
      state.userZoom = 1.5;
      const after = await renderPage(9);
      return { replaced: before !== after, ratio: after.width / before.width };
    });
    assert.equal(sizes.replaced, true);
    assert.ok(Math.abs(sizes.ratio - 1.5) < 0.01);
  } finally {
    await r.close();
  }
});

test('a page asked for again while it is drawn is drawn once, for both', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'ten.pdf', ten);
    const got = await r.page.evaluate(async () => {
      const { renderPage } = await import('./view/render.js');
      const drawn = () => performance.getEntriesByName('page-rendered').filter((m) => m.detail === 8).length;
      const before = drawn();
      const [a, b] = await Promise.all([renderPage(8), renderPage(8)]);
      return { same: a === b, drawn: drawn() - before, width: a.width };
    });
    assert.deepEqual(got, { same: true, drawn: 1, width: got.width });
    assert.ok(got.width > 0);
  } finally {
    await r.close();
  }
});

test('of two shows in flight the later one is mounted', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'ten.pdf', ten);
    const result = await r.page.evaluate(async () => {
      const { renderCache } = await import('./view/render.js');
      const { showPage } = await import('./view/page-view.js');
      const { state } = await import('./core/state.js');
      await Promise.all([showPage(3), showPage(8)]);
      const mounted = [...document.querySelectorAll('#pageHost canvas')];
      return { page: state.currentPage, count: mounted.length, isEight: mounted[0] === renderCache.lookup(8, state.baseScale * state.userZoom) };
    });
    assert.deepEqual(result, { page: 8, count: 1, isEight: true });
  } finally {
    await r.close();
  }
});

test('a spread is composed side by side on white with a gutter shadow', async () => {
  const r = await reader();
  try {
    const result = await r.page.evaluate(async () => {
      const { composeSpread } = await import('./view/render.js');
      const page = (w, h, cssW, cssH, colour) => {
        const c = document.createElement('canvas');
        c.width = w; c.height = h; c.style.width = `${cssW}px`; c.style.height = `${cssH}px`;
        const ctx = c.getContext('2d');
        ctx.fillStyle = colour; ctx.fillRect(0, 0, w, h);
        return c;
      };
      const left = page(400, 600, 200, 300, '#ffffff');
      const right = page(500, 500, 250, 250, '#0000ff');
      const spread = composeSpread(left, right);
      const px = (x, y) => [...spread.getContext('2d').getImageData(x, y, 1, 1).data];
      return {
        size: [spread.width, spread.height, spread.style.width, spread.style.height, spread.className],
        farLeft: px(10, 300),
        nearFold: px(398, 300),
        belowRight: px(800, 550),
        farRight: px(880, 100),
      };
    });
    assert.deepEqual(result.size, [900, 600, '450px', '300px', 'page-layer']);
    assert.deepEqual(result.farLeft, [255, 255, 255, 255]);
    // The left page darkens towards the fold, in the warm shadow colour.
    assert.ok(result.nearFold[0] < 250 && result.nearFold[0] > result.nearFold[2], String(result.nearFold));
    // The shorter right page leaves white below it.
    assert.deepEqual(result.belowRight, [255, 255, 255, 255]);
    assert.deepEqual(result.farRight, [0, 0, 255, 255]);
  } finally {
    await r.close();
  }
});

test('a burst of resizes gives one re-fit to the new stage', async () => {
  const r = await reader(1280, 800);
  try {
    await openBytes(r.page, 'ten.pdf', ten);
    const before = await readerState(r.page);
    // The window takes its new size, then more resize events follow within
    // 200 ms of each other, as a window manager sends them while dragging.
    await r.page.setViewportSize({ width: 1000, height: 648 });
    const seqs = await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const wait = (ms) => new Promise((done) => setTimeout(done, ms));
      const seen = [];
      for (let i = 0; i < 6; i++) {
        window.dispatchEvent(new Event('resize'));
        await wait(120);
        seen.push(state.renderSeq);
      }
      return seen;
    });
    assert.deepEqual(seqs, Array(6).fill(before.renderSeq), 'no re-fit during the burst');
    await settle(r.page, 600);
    const after = await readerState(r.page);
    assert.equal(after.renderSeq, before.renderSeq + 1);
    assert.ok(Math.abs(after.baseScale - 600 / 792) < 1e-9);
    assert.equal(after.canvas.cssHeight, '600px');
    assert.equal(after.currentPage, before.currentPage);
  } finally {
    await r.close();
  }
});

test('a show keeps the mounted view and its size until the new view is ready, and after a failure', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'ten.pdf', ten);
    const result = await r.page.evaluate(async () => {
      const { invalidateRenders } = await import('./view/render.js');
      const { showPage } = await import('./view/page-view.js');
      const host = document.getElementById('pageHost');
      const size = () => [host.style.width, host.style.height, host.querySelectorAll('canvas.base').length];
      const before = size();
      invalidateRenders(); // every view is a cache miss now
      const pending = showPage(9);
      const during = size();
      await pending;
      const after = size();
      let failed = false;
      const failing = showPage(99).catch(() => { failed = true; });
      const duringFailure = size();
      await failing;
      return { before, during, after, duringFailure, afterFailure: size(), failed };
    });
    assert.notEqual(result.before[0], '');
    assert.deepEqual(result.during, result.before);
    assert.deepEqual(result.after[2], 1);
    assert.equal(result.failed, true);
    assert.deepEqual(result.duringFailure, result.after);
    assert.deepEqual(result.afterFailure, result.after);
  } finally {
    await r.close();
  }
});

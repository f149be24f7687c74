// Pure logic of the page view: the render cache, the fit, canvas sizes at a
// device-pixel ratio, spread composition and neighbour targets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RenderCache, pageKey, spreadKey, partKey } from '../../web/view/render-cache.js';
import {
  fitScale, fitColumns, canvasSize, spreadSize, gutterWidth, drawGutter,
  neighbourTargets, pixelRatio,
} from '../../web/view/geometry.js';

test('cache keys of the three kinds', () => {
  assert.equal(pageKey(4), 4);
  assert.equal(spreadKey(4), 's4');
  assert.equal(partKey(7, 'middle', 1.5), 'pz7-middle-1.50000');
  assert.equal(partKey(7, 'top', 2 / 3), 'pz7-top-0.66667');
});

test('the eighth insertion evicts the least recently used entry; a hit refreshes; every canvas let go is released', () => {
  const released = [];
  const cache = new RenderCache(7, (canvas) => released.push(canvas));
  for (let n = 1; n <= 7; n++) cache.store(n, `c${n}`, 1);
  assert.equal(cache.lookup(1, 1), 'c1'); // 1 becomes the most recent
  cache.store('s8', 'spread', 1);
  assert.deepEqual(cache.keys(), [3, 4, 5, 6, 7, 1, 's8']);
  cache.store(3, 'c3b', 1);              // re-storing a key moves it, no eviction
  assert.deepEqual(cache.keys(), [4, 5, 6, 7, 1, 's8', 3]);
  assert.equal(cache.size, 7);
  cache.store(4, 'c4', 1);               // the same canvas again is kept
  assert.deepEqual(released, ['c2', 'c3']);
  cache.clear();
  assert.deepEqual(released, ['c2', 'c3', 'c5', 'c6', 'c7', 'c1', 'spread', 'c3b', 'c4']);
});

test('an entry is used only at its own scale', () => {
  const cases = [
    { stored: 1.25, asked: 1.25, hit: true },
    { stored: 1.25, asked: 1.25 + 9e-7, hit: true },
    { stored: 1.25, asked: 1.25 + 1.1e-6, hit: false },
    { stored: 1.25, asked: 1.25 - 2e-6, hit: false },
    { stored: 1.25, asked: 2.5, hit: false },
  ];
  for (const { stored, asked, hit } of cases) {
    const cache = new RenderCache();
    cache.store(2, 'old', stored);
    cache.store(3, 'other', 1);
    assert.equal(cache.lookup(2, asked), hit ? 'old' : null, `${stored} vs ${asked}`);
    // A miss leaves the order alone; a fresh render then replaces the entry.
    if (!hit) {
      assert.deepEqual(cache.keys(), [2, 3]);
      cache.store(2, 'new', asked);
      assert.equal(cache.lookup(2, asked), 'new');
    }
  }
});

test('fit scale, canvas and spread sizes', () => {
  const cases = [
    // 612 x 792 page, 1280 x 800 stage, ratio 1.25
    { page: [612, 792], stage: [1280, 800], cols: 1, d: 1.25,
      scale: 752 / 792, size: { width: 726, height: 940, cssWidth: 581, cssHeight: 752 } },
    // the same page at ratio 2: backing store twice the CSS size
    { page: [612, 792], stage: [1280, 800], cols: 1, d: 2,
      scale: 752 / 792, size: { width: 1162, height: 1504, cssWidth: 581, cssHeight: 752 } },
    // two columns on 1920 x 1080: the height limits it
    { page: [612, 792], stage: [1920, 1080], cols: 2, d: 1,
      scale: 1032 / 792, size: { width: 797, height: 1032, cssWidth: 797, cssHeight: 1032 } },
    // landscape page on a narrow stage: the width limits it
    { page: [842, 595], stage: [548, 900], cols: 1, d: 1,
      scale: 500 / 842, size: { width: 500, height: 353, cssWidth: 500, cssHeight: 353 } },
  ];
  for (const { page: [pw, ph], stage: [sw, sh], cols, d, scale, size } of cases) {
    const s = fitScale({ pageWidth: pw, pageHeight: ph, stageWidth: sw, stageHeight: sh, columns: cols });
    assert.ok(Math.abs(s - scale) < 1e-12, `scale ${s} != ${scale}`);
    assert.deepEqual(canvasSize(pw * s * d, ph * s * d, d), size);
  }
  const page = canvasSize(612 * 1032 / 792, 792 * 1032 / 792, 1);
  const spread = spreadSize(page, page);
  assert.deepEqual(spread, { width: 1594, height: 1032, cssWidth: 1594, cssHeight: 1032 });
  assert.ok(Math.abs(gutterWidth(spread.width) - 19.128) < 1e-9);
  assert.equal(gutterWidth(300), 8);
  // pages of different heights: as tall as the taller one
  assert.deepEqual(spreadSize({ width: 400, height: 600, cssWidth: 200, cssHeight: 300 },
    { width: 500, height: 700, cssWidth: 250, cssHeight: 350 }),
  { width: 900, height: 700, cssWidth: 450, cssHeight: 350 });
});

test('a collapsed stage still gives a drawable canvas', () => {
  const s = fitScale({ pageWidth: 612, pageHeight: 792, stageWidth: 0, stageHeight: 10 });
  assert.ok(s > 0);
  assert.deepEqual(canvasSize(612 * s, 792 * s, 1), { width: 1, height: 1, cssWidth: 1, cssHeight: 1 });
});

test('fit columns and pixel ratio', () => {
  assert.equal(fitColumns(true, 1), 1);
  assert.equal(fitColumns(true, 2), 2);
  assert.equal(fitColumns(false, 9), 1);
  for (const [dpr, want] of [[2, 2], [1.25, 1.25], [undefined, 1], [0, 1], [NaN, 1]]) {
    assert.equal(pixelRatio({ devicePixelRatio: dpr }), want);
  }
});

// Where the gutter shadow falls: 1.2 % of the composed width on each side of
// the fold (its colours are checked in pixels by the spread composition test).
test('gutter shadow strips on both sides of the fold', () => {
  const rects = [];
  const ctx = {
    createLinearGradient: () => ({ addColorStop() {} }),
    fillRect: (...r) => rects.push(r),
  };
  drawGutter(ctx, 797, 1594, 1032);
  const gw = 19.128;
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 1e-9);
  assert.ok(near(rects[0], [797 - gw, 0, gw, 1032]) && near(rects[1], [797, 0, gw, 1032]), JSON.stringify(rects));
  assert.equal(rects.length, 2);
});

test('neighbour targets', () => {
  const cases = [
    { c: 5, spread: false, n: 10, want: [6, 4, 7, 3] },
    { c: 1, spread: false, n: 10, want: [2, 3] },
    { c: 10, spread: false, n: 10, want: [9, 8] },
    { c: 1, spread: true, n: 10, want: [3, 4] },
    { c: 4, spread: true, n: 10, want: [6, 7, 3, 2] },
    { c: 10, spread: true, n: 10, want: [9, 8] },
    { c: 1, spread: false, n: 1, want: [] },
  ];
  for (const { c, spread, n, want } of cases) assert.deepEqual(neighbourTargets(c, spread, n), want);
});

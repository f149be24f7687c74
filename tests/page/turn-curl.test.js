// Curl frame geometry, drawn into a context that records what was painted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import {
  drawCurlFrame, curlRollWidth, curlPosition, curlChangedColumns,
} from '../../web/view/curl.js';

// A 2D context that records rectangles with the fill that painted them.
function recordingContext() {
  const ops = [];
  let fill = null;
  return {
    ops,
    clearRect: (x, y, w, h) => ops.push({ op: 'clear', x, w, h }),
    createLinearGradient: (x0, y0, x1, y1) => {
      const g = { x0, x1, stops: [], addColorStop: (at, c) => g.stops.push([at, c]) };
      return g;
    },
    set fillStyle(v) { fill = v; },
    get fillStyle() { return fill; },
    fillRect: (x, y, w, h) => ops.push({ op: 'fill', x, y, w, h, style: fill }),
    drawImage: (img, sx, sy, sw, sh, dx, dy, dw, dh) =>
      ops.push({ op: 'image', img, sx, sy, sw, sh, dx, dy, dw, dh }),
  };
}

const close = (a, b) => Math.abs(a - b) < 1e-9;

// The bands a frame paints, told apart by the span of their gradient in
// roll widths (bend 0.5, cast shadow 0.9, roll 1); the edge lines are the
// plain fills. Their colours are checked in pixels in the turn tests.
function bands(ops, R) {
  const fills = ops.filter((o) => o.op === 'fill');
  const bySpan = (k) => fills.find((o) => typeof o.style === 'object' && close((o.style.x1 - o.style.x0) / R, k));
  return {
    cast: bySpan(0.9),
    bend: bySpan(0.5),
    roll: bySpan(1),
    edges: fills.filter((o) => typeof o.style !== 'object'),
    image: ops.find((o) => o.op === 'image'),
  };
}

test('roll width is a tenth of the overlay, at least 36', () => {
  for (const [W, R] of [[1200, 120], [300, 36], [360, 36], [361, 36.1], [2400, 240]]) {
    assert.ok(close(curlRollWidth(W), R), `W=${W}`);
  }
});

test('a curl frame at position 0.5 places every band', () => {
  const cases = [
    // W, contact line, roll width
    { W: 1200, xc: 540, R: 120 },
    { W: 300, xc: 300 - 0.5 * 336, R: 36 },
  ];
  for (const { W, xc, R } of cases) {
    const H = 800;
    const ctx = recordingContext();
    const img = { name: 'snapshot' };
    assert.equal(curlRollWidth(W), R);
    drawCurlFrame(ctx, img, W, H, 0.5, R);
    assert.deepEqual(ctx.ops[0], { op: 'clear', x: 0, w: W, h: H }, 'cleared first');
    const b = bands(ctx.ops, R);
    // flat part, copied unscaled from the snapshot
    assert.equal(b.image.img, img);
    assert.deepEqual([b.image.sx, b.image.sw, b.image.dx, b.image.dw, b.image.sh], [0, xc, 0, xc, H]);
    // bend shadow over the last half roll width before the contact line
    assert.ok(close(b.bend.x, xc - R / 2) && close(b.bend.w, R / 2), `bend W=${W}`);
    assert.ok(close(b.bend.style.x0, xc - R / 2) && close(b.bend.style.x1, xc));
    // the roll and its two edge lines
    assert.ok(close(b.roll.x, xc) && close(b.roll.w, R) && b.roll.h === H);
    assert.deepEqual(b.edges.map((e) => [e.x, e.w, e.h]), [[xc, 1.5, H], [xc + R - 1.5, 1.5, H]]);
    // cast shadow beyond the roll, 0.9 R wide
    assert.ok(close(b.cast.x, xc + R) && close(b.cast.w, 0.9 * R), `cast W=${W}`);
    // painting order: cast shadow, flat part, bend, roll, edges
    const order = ctx.ops.map((o) => (o.op === 'image' ? 'image' : o.op === 'clear' ? 'clear'
      : o === b.cast ? 'cast' : o === b.bend ? 'bend' : o === b.roll ? 'roll' : 'edge'));
    assert.deepEqual(order, ['clear', 'cast', 'image', 'bend', 'roll', 'edge', 'edge']);
  }
  // the expected figures for the wide overlay, spelled out
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, 1200, 10, 0.5, 120);
  const b = bands(ctx.ops, 120);
  assert.deepEqual([b.cast.x, b.cast.x + b.cast.w], [660, 768]);
  assert.deepEqual([b.bend.x, b.bend.x + b.bend.w], [480, 540]);
  assert.deepEqual(b.edges.map((e) => e.x), [540, 658.5]);
});

test('bands are left out where they would fall outside the overlay', () => {
  const W = 1000, H = 10, R = 100;
  const cases = [
    // t, expect cast, flat+bend, roll
    { t: 0, cast: false, flat: true, roll: false },      // roll sits just beyond the right edge
    { t: 0.02, cast: false, flat: true, roll: true },    // xc = 978: roll enters
    { t: 0.95, cast: true, flat: false, roll: true },    // xc = -45: flat part gone
    { t: 1, cast: true, flat: false, roll: false },      // whole roll past the left edge
  ];
  for (const c of cases) {
    const ctx = recordingContext();
    drawCurlFrame(ctx, {}, W, H, c.t, R);
    const b = bands(ctx.ops, R);
    assert.equal(!!b.cast, c.cast, `cast at t=${c.t}`);
    assert.equal(!!b.image && !!b.bend, c.flat, `flat at t=${c.t}`);
    assert.equal(!!b.roll, c.roll, `roll at t=${c.t}`);
  }
  // near the left edge the bend shadow is clipped to the flat part
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, W, H, 0.98, R); // xc = 1000 - 1078 = -78 → no flat part
  assert.equal(bands(ctx.ops, R).bend, undefined);
  const ctx2 = recordingContext();
  drawCurlFrame(ctx2, {}, W, H, 0.9, R); // xc = 10: bend 0..10
  const bend = bands(ctx2.ops, R).bend;
  assert.ok(close(bend.x, 0) && close(bend.w, 10));
});

test('a frame after another redraws only the columns around the roll', () => {
  const W = 1000, H = 10, R = 100;
  const cases = [
    // t, previous t, columns: from half a roll width left of the lower
    // contact line (xc = W - t (W + R)) to 1.9 R right of the higher one,
    // a pixel's slack either side, cut to the overlay
    [0.5, 0.4, [399, 751]],  // forward: contact line 560 → 450
    [0.4, 0.5, [399, 751]],  // backward: the same span
    [0.5, 0.5, [399, 641]],  // standing still: the roll and its shadows
    [0.05, 0, [894, 1000]],  // entering: cut at the right edge
    [1, 0.95, [0, 146]],     // leaving: cut at the left edge
  ];
  for (const [t, prev, want] of cases) {
    assert.deepEqual(curlChangedColumns(W, t, prev, R), want, `t=${t} prev=${prev}`);
  }
  // Drawn with the columns, nothing is cleared or painted outside them, and
  // the flat part is copied from the first column on.
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, W, H, 0.5, R, undefined, [349, 701]);
  assert.deepEqual(ctx.ops[0], { op: 'clear', x: 349, w: 352, h: H });
  for (const o of ctx.ops.filter((op) => op.op === 'fill')) {
    assert.ok(o.x >= 349 && o.x + o.w <= 701, `fill ${o.x}..${o.x + o.w} inside the columns`);
  }
  const image = ctx.ops.find((o) => o.op === 'image');
  assert.deepEqual([image.sx, image.dx, image.sw, image.dw], [349, 349, 101, 101]);
});

test('curl position eases out in time, mirrored for a backward turn', () => {
  const cases = [
    // elapsed, duration, forward, position
    [0, 300, true, 0],
    [150, 300, true, 0.75],
    [300, 300, true, 1],
    [450, 300, true, 1],
    [-5, 300, true, 0],
    [0, 300, false, 1],
    [150, 300, false, 0.25],
    [300, 300, false, 0],
    [10, 0, true, 1],
  ];
  for (const [elapsed, D, forward, want] of cases) {
    assert.ok(close(curlPosition(elapsed, D, forward), want), `${elapsed}/${D} fwd=${forward}`);
  }
});

test('a curl drawn column by column looks like one drawn whole, both ways', async () => {
  const h = await startHarness();
  try {
    const r = await openReader(h);
    const worst = await r.page.evaluate(async () => {
      const { drawCurlFrame, curlRollWidth, curlChangedColumns } = await import('./view/curl.js');
      const W = 300, H = 20;
      // A page with detail in every column, so a stale column would show.
      const page = document.createElement('canvas');
      page.width = W; page.height = H;
      const pctx = page.getContext('2d');
      for (let x = 0; x < W; x += 1) {
        pctx.fillStyle = `rgb(${(x * 7) % 256},${(x * 13) % 256},${(x * 29) % 256})`;
        pctx.fillRect(x, 0, 1, H);
      }
      const make = () => {
        const c = document.createElement('canvas');
        c.width = W; c.height = H;
        return c.getContext('2d', { willReadFrequently: true });
      };
      const R = curlRollWidth(W);
      let worstDiff = 0;
      // Uneven steps, as animation frames come, forward and backward.
      for (const ts of [[0, 0.07, 0.2, 0.21, 0.5, 0.8, 0.97, 1], [1, 0.9, 0.6, 0.59, 0.3, 0.02, 0]]) {
        const banded = make();
        let prev = null;
        for (const t of ts) {
          const cols = prev === null ? [0, W] : curlChangedColumns(W, t, prev, R);
          drawCurlFrame(banded, page, W, H, t, R, undefined, cols);
          prev = t;
          const whole = make();
          drawCurlFrame(whole, page, W, H, t, R);
          const a = banded.getImageData(0, 0, W, H).data;
          const b = whole.getImageData(0, 0, W, H).data;
          for (let i = 0; i < a.length; i += 1) worstDiff = Math.max(worstDiff, Math.abs(a[i] - b[i]));
        }
      }
      return worstDiff;
    });
    await r.close();
    assert.ok(worst <= 1, `largest difference per channel: ${worst}`);
  } finally {
    await h.close();
  }
});

test('a curl frame in pixels: page, bend shadow, lit roll, cast shadow fading out', async () => {
  const h = await startHarness();
  try {
    const r = await openReader(h);
    const px = await r.page.evaluate(async () => {
      const { drawCurlFrame } = await import('./view/curl.js');
      const page = document.createElement('canvas');
      page.width = 1200; page.height = 40;
      const pctx = page.getContext('2d');
      pctx.fillStyle = '#ffffff';
      pctx.fillRect(0, 0, 1200, 40);
      const overlay = document.createElement('canvas');
      overlay.width = 1200; overlay.height = 40;
      const ctx = overlay.getContext('2d');
      drawCurlFrame(ctx, page, 1200, 40, 0.5, 120); // contact line at 540, roll to 660, shadow to 768
      const at = (x) => [...ctx.getImageData(x, 20, 1, 1).data];
      return { flat: at(100), bend: at(538), rollDark: at(545), rollLit: at(575), castNear: at(662), castFar: at(760), beyond: at(900) };
    });
    await r.close();
    const grey = (p) => (p[0] + p[1] + p[2]) / 3;
    assert.deepEqual(px.flat, [255, 255, 255, 255], 'the flat part is the page itself');
    assert.ok(px.bend[3] === 255 && grey(px.bend) < 245, `the bend darkens the page: ${px.bend}`);
    assert.equal(px.rollDark[3], 255, 'the roll is opaque');
    assert.ok(grey(px.rollDark) < grey(px.rollLit) - 30, `the roll is lit like a cylinder: ${px.rollDark} / ${px.rollLit}`);
    assert.ok(px.rollLit[0] >= px.rollLit[2], `the back of the paper is warm, not blue: ${px.rollLit}`);
    assert.ok(px.castNear[3] > 40 && px.castNear[3] > px.castFar[3] + 30, `the cast shadow fades: ${px.castNear} / ${px.castFar}`);
    assert.ok(px.castNear[0] > px.castNear[2], `the cast shadow is warm: ${px.castNear}`);
    assert.equal(px.beyond[3], 0, 'beyond the shadow the page beneath shows through');
  } finally {
    await h.close();
  }
});

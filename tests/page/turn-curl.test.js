// Curl frame geometry, drawn into a context that records what was painted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { drawCurlFrame, curlRollWidth, curlPosition } from '../../web/curl.js';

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

// The bands a frame paints, named by their fill.
function bands(ops) {
  const fills = ops.filter((o) => o.op === 'fill');
  const byFirstStop = (colour) => fills.find((o) => typeof o.style === 'object' && o.style.stops[0][1] === colour);
  return {
    cast: byFirstStop('rgba(60,45,25,0.30)'),
    bend: byFirstStop('rgba(0,0,0,0)'),
    roll: byFirstStop('#b3aa99'),
    edges: fills.filter((o) => o.style === 'rgba(90,70,40,0.35)'),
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
    const b = bands(ctx.ops);
    // flat part, copied unscaled from the snapshot
    assert.equal(b.image.img, img);
    assert.deepEqual([b.image.sx, b.image.sw, b.image.dx, b.image.dw, b.image.sh], [0, xc, 0, xc, H]);
    // bend shadow over the last half roll width before the contact line
    assert.ok(close(b.bend.x, xc - R / 2) && close(b.bend.w, R / 2), `bend W=${W}`);
    assert.ok(close(b.bend.style.x0, xc - R / 2) && close(b.bend.style.x1, xc));
    assert.deepEqual(b.bend.style.stops, [[0, 'rgba(0,0,0,0)'], [1, 'rgba(0,0,0,0.16)']]);
    // the roll and its two edge lines
    assert.ok(close(b.roll.x, xc) && close(b.roll.w, R) && b.roll.h === H);
    assert.deepEqual(b.roll.style.stops.map((s) => s[0]), [0, 0.28, 0.6, 1]);
    assert.deepEqual(b.edges.map((e) => [e.x, e.w, e.h]), [[xc, 1.5, H], [xc + R - 1.5, 1.5, H]]);
    // cast shadow beyond the roll, 0.9 R wide
    assert.ok(close(b.cast.x, xc + R) && close(b.cast.w, 0.9 * R), `cast W=${W}`);
    assert.deepEqual(b.cast.style.stops, [[0, 'rgba(60,45,25,0.30)'], [1, 'rgba(60,45,25,0)']]);
    // painting order: cast shadow, flat part, bend, roll, edges
    const order = ctx.ops.map((o) => (o.op === 'image' ? 'image' : o.op === 'clear' ? 'clear'
      : o === b.cast ? 'cast' : o === b.bend ? 'bend' : o === b.roll ? 'roll' : 'edge'));
    assert.deepEqual(order, ['clear', 'cast', 'image', 'bend', 'roll', 'edge', 'edge']);
  }
  // the expected figures for the wide overlay, spelled out
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, 1200, 10, 0.5, 120);
  const b = bands(ctx.ops);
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
    const b = bands(ctx.ops);
    assert.equal(!!b.cast, c.cast, `cast at t=${c.t}`);
    assert.equal(!!b.image && !!b.bend, c.flat, `flat at t=${c.t}`);
    assert.equal(!!b.roll, c.roll, `roll at t=${c.t}`);
  }
  // near the left edge the bend shadow is clipped to the flat part
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, W, H, 0.98, R); // xc = 1000 - 1078 = -78 → no flat part
  assert.equal(bands(ctx.ops).bend, undefined);
  const ctx2 = recordingContext();
  drawCurlFrame(ctx2, {}, W, H, 0.9, R); // xc = 10: bend 0..10
  const bend = bands(ctx2.ops).bend;
  assert.ok(close(bend.x, 0) && close(bend.w, 10));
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

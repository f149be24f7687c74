// Pointer geometry: logical coordinates, click strips, page thirds, top bar
// reveal and edge hints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  logicalPoint, stripDirection, pageClickPart, pointInRect, topBarChange, edgeHintsNear,
} from '../../web/input/geometry.js';

const rect = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });

test('logical coordinates for the three rotations', () => {
  // Window 1000 x 600. Upright the interface is the window; turned, it
  // covers the window exactly with width and height swapped.
  const up = rect(0, 0, 1000, 600);
  const turned = rect(0, 0, 1000, 600); // on-screen box of the rotated viewport
  const cases = [
    // rotation, rect, x, y → xFraction, x, y, width
    [0, up, 250, 30, 0.25, 250, 30, 1000],
    [0, rect(100, 0, 800, 600), 180, 10, 0.1, 80, 10, 800],
    // 90°: logical left along the window's top, logical top along its right
    [90, turned, 990, 30, 0.05, 30, 10, 600],
    [90, turned, 500, 580, 580 / 600, 580, 500, 600],
    // 270°: logical left along the window's bottom, logical top along its left
    [270, turned, 10, 30, 0.95, 570, 10, 600],
    [270, turned, 700, 590, 1 / 60, 10, 700, 600],
  ];
  for (const [rot, r, x, y, xf, lx, ly, w] of cases) {
    const p = logicalPoint(rot, r, 1000, x, y);
    const label = `rot ${rot} at ${x},${y}`;
    assert.ok(Math.abs(p.xFraction - xf) < 1e-9, `${label}: fraction ${p.xFraction}`);
    assert.deepEqual([p.x, p.y, p.width], [lx, ly, w], label);
  }
});

test('click strips: the outer tenths turn, measured on the logical width', () => {
  const cases = [[0, -1], [0.099, -1], [0.1, 0], [0.5, 0], [0.9, 0], [0.901, 1], [1, 1]];
  for (const [f, dir] of cases) assert.equal(stripDirection(f), dir, `fraction ${f}`);
  // at 90° the strip along the top edge turns back, the bottom one forward;
  // at 270° the reverse
  const r = rect(0, 0, 1000, 600);
  const strip = (rot, y) => stripDirection(logicalPoint(rot, r, 1000, 500, y).xFraction);
  assert.deepEqual([strip(90, 20), strip(90, 580), strip(270, 20), strip(270, 580)], [-1, 1, 1, -1]);
});

test('page thirds and the hit test', () => {
  const parts = [[0, 'top'], [0.33, 'top'], [1 / 3, 'middle'], [0.66, 'middle'], [2 / 3, 'bottom'], [1, 'bottom']];
  for (const [f, z] of parts) assert.equal(pageClickPart(f), z, `fraction ${f}`);
  const page = rect(100, 50, 400, 600);
  const hits = [[100, 50, true], [500, 650, true], [99.5, 300, false], [300, 650.5, false], [300, 300, true]];
  for (const [x, y, inside] of hits) assert.equal(pointInRect(x, y, page), inside, `${x},${y}`);
});

test('top bar reveal below 56, hide beyond 90 unless the jump box holds it', () => {
  const cases = [
    [0, false, 'show'], [55, false, 'show'], [56, false, null], [70, false, null],
    [90, false, null], [91, false, 'hide'], [91, true, null], [10, true, 'show'],
  ];
  for (const [y, held, want] of cases) assert.equal(topBarChange(y, held), want, `y=${y} held=${held}`);
});

test('edge hints near either logical side edge', () => {
  const cases = [
    [0, 800, true, false], [55, 800, true, false], [56, 800, false, false],
    [744, 800, false, false], [745, 800, false, true], [400, 800, false, false],
    [30, 60, true, true],
  ];
  for (const [x, w, left, right] of cases) assert.deepEqual(edgeHintsNear(x, w), { left, right }, `x=${x} w=${w}`);
});

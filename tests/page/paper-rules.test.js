// The paper rules: the cycle, reading a stored setting, page colours by
// lightness, and which images keep their own colours.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  PAPERS, PAPER_COLOURS, paperName, nextPaper, pageColours, pageColourTables, mapToPageColours, pictureQuads,
} from '../../web/core/paper-colours.js';

test('papers cycle day, sepia, night, and anything stored that is not one reads as day', () => {
  for (const [stored, name, next] of [
    ['day', 'day', 'sepia'], ['sepia', 'sepia', 'night'], ['night', 'night', 'day'],
    [undefined, 'day', 'sepia'], ['Night', 'day', 'sepia'], [2, 'day', 'sepia'], [null, 'day', 'sepia'],
  ]) {
    assert.equal(paperName(stored), name, String(stored));
    assert.equal(nextPaper(stored), next, String(stored));
  }
  for (const name of PAPERS) assert.ok(PAPER_COLOURS[name], name);
  assert.equal(pageColours('day'), null, 'day paper draws as the engine does');
});

test('a page is put into page colours by lightness: white is the page, black the ink', () => {
  const night = pageColours('night');
  const tables = pageColourTables(night);
  const px = new Uint8ClampedArray([255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 0, 128, 128, 128, 128, 255]);
  mapToPageColours(px, tables);
  const hex = (i) => `#${[...px.slice(i, i + 3)].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  assert.equal(hex(0), night.background);
  assert.equal(hex(4), night.foreground);
  assert.equal(px[11], 128, 'alpha is kept');
  // Red is dark (21% luminance), mid grey darker than half way (linear light).
  const page = parseInt(night.background.slice(1, 3), 16);
  const ink = parseInt(night.foreground.slice(1, 3), 16);
  assert.ok(Math.abs(px[8] - (ink + 0.2126 * (page - ink))) < 2, `red: ${px[8]}`);
  assert.ok(px[12] < ink && px[12] > page, `grey between: ${px[12]}`);
});

test('images keep their colours unless one is the whole page', () => {
  const cases = [
    { name: 'none', coords: undefined, want: 0 },
    { name: 'a picture', coords: [0.1, 0.2, 0.1, 0.5, 0.9, 0.2], want: [[0.1, 0.2], [0.1, 0.5], [0.9, 0.5], [0.9, 0.2]] },
    { name: 'a scan of the page', coords: [0, 0, 0, 1, 1, 0], want: 0 },
    { name: 'empty', coords: [0.3, 0.3, 0.3, 0.3, 0.3, 0.3], want: 0 },
  ];
  for (const c of cases) {
    const quads = pictureQuads(c.coords && Float32Array.from(c.coords));
    if (c.want === 0) assert.equal(quads.length, 0, c.name);
    else assert.deepEqual(quads[0].map((p) => p.map((v) => Math.round(v * 100) / 100)), c.want, c.name);
  }
});

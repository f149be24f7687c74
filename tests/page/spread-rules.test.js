// Spread rules without a browser: pairing, the switch's refusals, the pages
// sampled for detection, the measures of a page rendering and the decision.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pairStart, spreadPages, spreadInForce } from '../../web/view/layout.js';
import {
  spreadSwitchRefusal, pagesToSampleForPreSpread, sampleWidth, sampleWindows, columnInk,
  spreadMetrics, classifyPage, isScannedSpread,
} from '../../web/spread/spread-rules.js';

test('pairing: the cover alone, then even-odd pairs, a last even page alone', () => {
  const starts = [[1, 1], [2, 2], [3, 2], [4, 4], [5, 4], [0, 1]];
  for (const [p, s] of starts) assert.equal(pairStart(p), s, `page ${p}`);
  const views = [
    // start, page count, pages in view
    [1, 1, [1]], [1, 2, [1]], [2, 2, [2]], [2, 3, [2, 3]], [4, 4, [4]], [4, 5, [4, 5]], [120, 121, [120, 121]],
  ];
  for (const [s, n, pages] of views) assert.deepEqual(spreadPages(s, n), pages, `start ${s} of ${n}`);
});

test('spreads are in force only when wanted, upright and not scanned spreads', () => {
  const cases = [
    [true, 0, false, true], [true, 90, false, false], [true, 270, false, false],
    [true, 0, true, false], [false, 0, false, false], [undefined, 0, false, false],
  ];
  for (const [wanted, rotation, pre, inForce] of cases) {
    assert.equal(spreadInForce(wanted, rotation, pre), inForce, JSON.stringify({ wanted, rotation, pre }));
  }
});

test('the switch refuses in a scanned spread first, then in portrait', () => {
  assert.equal(spreadSwitchRefusal({ preSpread: true, rotation: 90 }), 'preSpreadNoSpread');
  assert.equal(spreadSwitchRefusal({ preSpread: false, rotation: 270 }), 'spreadNoPortrait');
  assert.equal(spreadSwitchRefusal({ preSpread: false, rotation: 0 }), null);
});

test('pages sampled for detection', () => {
  const cases = [[0, [1]], [1, [1]], [2, [2]], [3, [2, 3]], [4, [2, 3, 4]], [8, [2, 3, 4]],
    [9, [2, 3, 4, 5]], [100, [2, 3, 4, 50]], [1000, [2, 3, 4, 500]]];
  for (const [n, pages] of cases) assert.deepEqual(pagesToSampleForPreSpread(n), pages, `${n} pages`);
});

test('an 842 x 595 page is measured at 320 x 226 with the documented windows', () => {
  assert.equal(sampleWidth(842), 320);
  assert.equal(Math.floor(595 * (320 / 842)), 226);
  assert.deepEqual(sampleWindows(320), {
    gutter: [138, 182], left: [25, 62], right: [256, 293], halves: [[0, 159], [160, 319]],
  });
  assert.equal(sampleWidth(100), 180);
  assert.equal(sampleWidth(250.9), 250);
});

// An RGBA image cw x ch whose column x has the grey level grey(x).
function image(cw, ch, grey) {
  const data = new Uint8ClampedArray(cw * ch * 4);
  for (let y = 0; y < ch; y++) {
    for (let x = 0; x < cw; x++) {
      const i = (y * cw + x) * 4;
      data.set([grey(x), grey(x), grey(x), 255], i);
    }
  }
  return data;
}

test('column ink and the gutter measures of pictured pages', () => {
  const ink = columnInk(image(4, 3, (x) => [255, 0, 51, 255][x]), 4, 3);
  assert.deepEqual([...ink].map((v) => Number(v.toFixed(3))), [0, 1, 0.8, 0]);
  // Colour weights of the luma: pure red, green and blue.
  const rgb = new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0]);
  assert.deepEqual([...columnInk(rgb, 3, 1)].map((v) => Number(v.toFixed(3))), [0.701, 0.413, 0.886]);

  const cw = 320;
  const { gutter } = sampleWindows(cw);
  const pages = {
    // two grey text blocks with a white gutter between them
    book: (x) => ((x > 20 && x < 140) || (x > 180 && x < 300) ? 200 : 255),
    // text across the whole width: no lighter gutter
    slides: (x) => (x > 20 && x < 300 ? 200 : 255),
    blank: () => 255,
    // ink on one side only
    lopsided: (x) => (x > 20 && x < 140 ? 120 : 255),
  };
  const m = Object.fromEntries(Object.entries(pages).map(([k, g]) => [k, spreadMetrics(columnInk(image(cw, 10, g), cw, 10))]));
  assert.ok(gutter[0] < 140 && gutter[1] > 180);
  assert.ok(Math.abs(m.book.gutterContrast - 55 / 255) < 1e-9);
  assert.ok(m.book.symDiff < 1e-9);
  assert.ok(Math.abs(m.slides.gutterContrast) < 1e-9);
  assert.deepEqual(m.blank, { gutterContrast: 0, symDiff: 0 });
  assert.ok(m.lopsided.symDiff > 0.45, String(m.lopsided.symDiff));
});

test('page thresholds: candidates and strong candidates', () => {
  const cases = [
    // ratio, gutterContrast, symDiff -> preSpread, strong
    [{ ratio: 1.21, gutterContrast: 0.5, symDiff: 0 }, false, false],
    [{ ratio: 1.22, gutterContrast: 0.018, symDiff: 0.449 }, true, false],
    [{ ratio: 1.3, gutterContrast: 0.1, symDiff: 0 }, true, false],
    [{ ratio: 1.3, gutterContrast: 0.0179, symDiff: 0 }, false, false],
    [{ ratio: 1.3, gutterContrast: 0.1, symDiff: 0.45 }, false, false],
    [{ ratio: 1.38, gutterContrast: 0.025, symDiff: 0.399 }, true, true],
    [{ ratio: 1.38, gutterContrast: 0.024, symDiff: 0 }, true, false],
    [{ ratio: 1.415, gutterContrast: 0.03, symDiff: 0.4 }, true, false],
    [{ ratio: 1.415, gutterContrast: 0, symDiff: 0 }, false, false], // a blank wide page
    [{ ratio: 0.77 }, false, false], // portrait: not measured at all
  ];
  for (const [page, preSpread, strong] of cases) {
    assert.deepEqual(classifyPage(page), { preSpread, strong }, JSON.stringify(page));
  }
});

test('a document is a scanned spread with one strong or two candidates', () => {
  const strong = { preSpread: true, strong: true };
  const cand = { preSpread: true, strong: false };
  const none = { preSpread: false, strong: false };
  const cases = [
    [[strong], true], [[cand], false], [[cand, cand], true], [[cand, none, none, none], false],
    [[none, null, cand, cand], true], [[null, null, null, null], false], [[], false],
  ];
  for (const [results, verdict] of cases) assert.equal(isScannedSpread(results), verdict, JSON.stringify(results));
});

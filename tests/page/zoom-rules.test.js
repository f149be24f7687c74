// Part zoom and zoom-level rules without a browser: refusals, the part a
// request leads to, section scale and size, and the wheel steps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  partRefusal, nextPart, clampZoom, wheelZoom, zoomPercent, partSection,
} from '../../web/zoom/zoom-rules.js';
import { partKey } from '../../web/view/render-cache.js';

test('part requests: refusals, switching and returning to the full page', () => {
  assert.equal(partRefusal({ rotation: 90, spread: true }), 'partZoomLandscapeOnly');
  assert.equal(partRefusal({ rotation: 0, spread: true }), 'partZoomNoSpread');
  assert.equal(partRefusal({ rotation: 0, spread: false }), null);
  const cases = [[null, 'top', 'top'], ['top', 'top', null], ['top', 'middle', 'middle'], ['bottom', 'bottom', null]];
  for (const [active, asked, shown] of cases) assert.equal(nextPart(active, asked), shown, `${active} + ${asked}`);
});

test('a 612 x 792 page on a 1280 x 800 and on a 3440 x 1440 stage', () => {
  const page = { pageWidth: 612, pageHeight: 792 };
  // Stage less its 48 px margin.
  const wide = partSection({ ...page, availWidth: 1232, availHeight: 752, part: 'middle' });
  assert.equal(partKey(3, 'middle', wide.scale), 'pz3-middle-2.01307');
  assert.equal(wide.width, 1232);
  assert.equal(Math.floor(wide.height), 531);
  assert.equal(wide.top, 1 / 3);

  const ultra = partSection({ ...page, availWidth: 3392, availHeight: 1392, part: 'bottom' });
  assert.equal(ultra.scale.toFixed(5), '5.27273');
  assert.ok(Math.abs(ultra.width - 3226.9) < 0.1, String(ultra.width));
  assert.ok(Math.abs(ultra.height - 1392) < 1e-9);
  assert.equal(ultra.top, 2 / 3);
  assert.equal(partSection({ ...page, availWidth: 1232, availHeight: 752, part: 'top' }).top, 0);
});

test('wheel steps: ten up from 100 % label 259 %; the limits hold', () => {
  let z = 1;
  for (let i = 0; i < 10; i++) z = wheelZoom(z, -120);
  assert.equal(zoomPercent(z), 259);
  const cases = [
    [4, -120, 4], [0.5, 120, 0.5], [1, 0, 1 / 1.1], [1, 3, 1 / 1.1], [3.9, -1, 4], [0.52, 1, 0.5],
  ];
  for (const [from, delta, to] of cases) assert.ok(Math.abs(wheelZoom(from, delta) - to) < 1e-12, `${from} ${delta}`);
  assert.deepEqual([clampZoom(9), clampZoom(0.1), clampZoom(2)], [4, 0.5, 2]);
  assert.deepEqual([zoomPercent(1), zoomPercent(0.5), zoomPercent(1.1 ** 3)], [100, 50, 133]);
});

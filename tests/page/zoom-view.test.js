// Part zoom and the zoom level in the real page (headless Chromium): keys,
// clicks and Escape, the section's size and sharpness, leaving a part by a
// turn and keeping it across a resize, refusals, and Ctrl+wheel bursts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { makePdf, openBook, pageTint, waitIdle } from '../support/pdf-pages.js';
import { recordToasts, toasts } from '../support/reader-page.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

async function reader(width = 1280, height = 800, opts = {}) {
  const r = await openReader(harness, opts);
  await r.page.setViewportSize({ width, height });
  // Let the resize pass before a document opens: a re-fit landing during
  // the first view would supersede it.
  await r.page.waitForTimeout(250);
  await recordToasts(r.page);
  return r;
}

// The page host as part zoom leaves it.
function partView(page) {
  return page.evaluate(async () => {
    const { state } = await import('./core/state.js');
    const { renderCache } = await import('./view/render.js');
    const host = document.getElementById('pageHost');
    const wrap = host.querySelector('.part-zoom-wrap');
    const base = host.querySelector('canvas.page-layer.base');
    return {
      part: state.partZoom,
      page: state.currentPage,
      hostClass: host.className,
      hostSize: [host.style.width, host.style.height, host.style.overflow],
      wrapHeight: wrap?.style.height ?? null,
      canvas: base && [base.width, base.height, base.style.width, base.style.height],
      inWrap: !!base && base.parentNode === wrap,
      kept: !!state.partZoomBaseCanvas,
      partKeys: renderCache.keys().filter((k) => String(k).startsWith('pz')),
    };
  });
}

// Waits until the part state and the page host agree on `part` (null: the
// full page). The predicate must answer synchronously: the state is put on
// window first.
async function waitPart(page, part) {
  await page.evaluate(async () => { window.__state = (await import('./core/state.js')).state; });
  await page.waitForFunction((z) => {
    const host = document.getElementById('pageHost');
    return window.__state.partZoom === z && (z ? host.classList.contains(`part-${z}`) : !host.querySelector('.part-zoom-wrap'));
  }, part, { polling: 20 });
}

// Colour of the mounted canvas at (x, y) in CSS pixels.
const colourAt = (page, x, y) => page.evaluate(([cx, cy]) => {
  const c = document.querySelector('#pageHost canvas.base');
  const k = c.width / parseInt(c.style.width, 10);
  const d = c.getContext('2d').getImageData(Math.floor(cx * k), Math.floor(cy * k), 1, 1).data;
  return [d[0], d[1], d[2]];
}, [x, y]);
const near = (rgb, want) => rgb.every((v, i) => Math.abs(v - want[i]) < 16);
const tint = (n) => pageTint(n).map((v) => v * 255);

test('U, M, L and Escape: sections of the stage width at the pixel ratio, switching directly', async () => {
  for (const dpr of [1, 2]) {
    const r = await reader();
    try {
      await r.page.evaluate((d) => Object.defineProperty(window, 'devicePixelRatio', { value: d, configurable: true }), dpr);
      await openBook(r.page, { pages: 5 }).catch((e) => { throw new Error(`${e.message} ${r.logs.join(' | ')}`); });
      const full = await r.page.evaluate(() => { window.__full = document.querySelector('#pageHost canvas.base'); return true; });
      assert.ok(full);

      await r.page.keyboard.press('u');
      await waitPart(r.page, 'top');
      let v = await partView(r.page);
      assert.deepEqual(v, {
        part: 'top', page: 1, hostClass: 'part-top', hostSize: ['1232px', '752px', 'hidden'], wrapHeight: '531px',
        canvas: [1232 * dpr, Math.floor(1232 / 612 * 792 / 3 * dpr), '1232px', '531px'], inWrap: true, kept: true,
        partKeys: ['pz1-top-2.01307'],
      }, `ratio ${dpr}`);
      // The top third holds the page's tinted top border and the page
      // number's band is not in it.
      assert.ok(near(await colourAt(r.page, 600, 10), tint(1)), 'top border');

      await r.page.keyboard.press('m');
      await waitPart(r.page, 'middle');
      v = await partView(r.page);
      assert.deepEqual([v.hostClass, v.kept, v.partKeys], ['part-middle', true, ['pz1-top-2.01307', 'pz1-middle-2.01307']]);
      // The middle third shows the left border and white inside it.
      assert.ok(near(await colourAt(r.page, 20, 200), tint(1)) && near(await colourAt(r.page, 1100, 30), [255, 255, 255]));

      await r.page.keyboard.press('Escape');
      await waitPart(r.page, null);
      v = await partView(r.page);
      assert.deepEqual([v.hostClass, v.hostSize, v.inWrap, v.kept], ['', ['581px', '752px', ''], false, false]);
      assert.ok(await r.page.evaluate(() => document.querySelector('#pageHost canvas.base') === window.__full), 'the kept view came back');

      await r.page.keyboard.press('l');
      await waitPart(r.page, 'bottom');
      await r.page.keyboard.press('l');
      await waitPart(r.page, null);
      assert.deepEqual(await toasts(r.page), [
        'Top zoom · tap same zone or U to restore', 'Middle zoom · tap same zone or M to restore',
        'Bottom zoom · tap same zone or L to restore', 'Full page restored',
      ]);
      assert.deepEqual(r.errors, []);
    } finally {
      await r.close();
    }
  }
});

test('clicks choose the third; a click on the section restores the page', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 3 });
    // The page is 581 x 752 CSS pixels, centred: its left edge at 349, top at 24.
    await r.page.mouse.click(640, 24 + 752 * 0.8);
    await waitPart(r.page, 'bottom');
    // Anywhere on the section, even its top, asks for the same part again.
    await r.page.mouse.click(640, 400 - 531 / 2 + 5);
    await waitPart(r.page, null);
    await r.page.mouse.click(640, 24 + 752 * 0.5);
    await waitPart(r.page, 'middle');
    // Beside the page (not in the turn strips) nothing happens.
    await r.page.keyboard.press('Escape');
    await waitPart(r.page, null);
    await r.page.mouse.click(200, 400);
    await r.page.waitForTimeout(150);
    assert.equal((await partView(r.page)).part, null);
  } finally {
    await r.close();
  }
});

test('a turn leaves the part for the full next page; a resize keeps it; the zoom level does not change it', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 4 });
    await r.page.evaluate(async () => { await (await import('./zoom/zoom.js')).setZoom(2); });
    await r.page.keyboard.press('u');
    await waitPart(r.page, 'top');
    // Same section size at 200 %.
    assert.deepEqual((await partView(r.page)).canvas.slice(2), ['1232px', '531px']);

    await r.page.setViewportSize({ width: 1100, height: 800 });
    await r.page.waitForFunction(() => document.getElementById('pageHost').style.width === '1052px', null, { polling: 50 });
    await waitPart(r.page, 'top');
    let v = await partView(r.page);
    assert.deepEqual([v.hostSize[0], v.canvas[2], v.inWrap, v.kept], ['1052px', '1052px', true, true]);

    await r.page.keyboard.press('ArrowRight');
    await waitIdle(r.page);
    v = await partView(r.page);
    assert.deepEqual([v.part, v.page, v.hostClass, v.inWrap, v.kept, v.hostSize[2]], [null, 2, '', false, false, '']);
    assert.equal(await r.page.evaluate(() => document.querySelectorAll('#pageHost > *').length), 1);
    assert.equal(v.hostSize[0], v.canvas[2]);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('part requests are refused in spreads and portrait, and ignored during a turn or without a document', async () => {
  const r = await reader(1280, 800, { storage: { 'tamsel:store': JSON.stringify({ settings: { spread: true } }) } });
  try {
    for (const key of ['u', 'm', 'l', 'Escape', 'd', 'Control+0']) await r.page.keyboard.press(key);
    await r.page.mouse.move(640, 400);
    await r.page.keyboard.down('Control');
    await r.page.mouse.wheel(0, -100);
    await r.page.keyboard.up('Control');
    await r.page.keyboard.press('d'); // back to spreads
    await openBook(r.page, { pages: 5 });
    await r.page.evaluate(() => { window.__toasts.length = 0; });
    await r.page.keyboard.press('u');
    await r.page.evaluate(async () => {
      const { store } = await import('./core/store.js');
      store.setSetting('spread', false);
      (await import('./core/state.js')).state.rotation = 90;
    });
    await r.page.keyboard.press('m');
    await r.page.evaluate(async () => {
      (await import('./core/state.js')).state.rotation = 0;
      const { turnPage } = await import('./view/turn.js');
      const { togglePartZoom } = await import('./zoom/zoom.js');
      turnPage(1);
      await togglePartZoom('top');
    });
    await waitIdle(r.page);
    await r.page.waitForTimeout(100);
    assert.equal((await partView(r.page)).part, null);
    assert.deepEqual(await toasts(r.page), [
      'Partial zoom is not available in spread mode', 'Partial zoom works in normal landscape mode only',
    ]);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('Ctrl+wheel: the label follows every step, one render per burst; Ctrl+0 returns to 100 %', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 3, name: 'wheel.pdf' });
    const probe = () => r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const { store } = await import('./core/store.js');
      const base = document.querySelector('#pageHost canvas.base');
      return {
        label: document.getElementById('btnZoomReset').textContent,
        seq: state.renderSeq,
        zoom: state.userZoom,
        cssWidth: base.style.width,
        stored: store.progressOf(state.docId)?.zoom,
        part: state.partZoom,
      };
    });
    const start = await probe();
    assert.equal(start.label, 'Zoom 100%');
    await r.page.mouse.move(640, 400);
    // Plain wheel: the stage scrolls, the zoom stays.
    await r.page.mouse.wheel(0, -100);
    await r.page.keyboard.down('Control');
    const labels = [];
    for (let i = 0; i < 10; i += 1) {
      await r.page.mouse.wheel(0, -100);
      labels.push((await probe()).label);
    }
    await r.page.keyboard.up('Control');
    assert.equal(labels.length, new Set(labels).size, labels.join());
    assert.equal(labels.at(-1), 'Zoom 259%');
    await r.page.waitForFunction((w) => document.querySelector('#pageHost canvas.base').style.width !== w, start.cssWidth);
    await r.page.waitForTimeout(300);
    const zoomed = await probe();
    assert.equal(zoomed.seq, start.seq + 1, 'one render for the burst');
    assert.equal(zoomed.cssWidth, `${Math.floor(612 * (752 / 792) * 1.1 ** 10)}px`);
    assert.ok(Math.abs(zoomed.stored - 1.1 ** 10) < 1e-9);

    // At 400 % further steps change nothing and render nothing.
    await r.page.evaluate(async () => { await (await import('./zoom/zoom.js')).setZoom(4); });
    const top = await probe();
    await r.page.keyboard.down('Control');
    for (let i = 0; i < 3; i += 1) await r.page.mouse.wheel(0, -100);
    await r.page.keyboard.up('Control');
    await r.page.waitForTimeout(400);
    assert.deepEqual([(await probe()).label, (await probe()).seq], ['Zoom 400%', top.seq]);

    await r.page.keyboard.press('u');
    await waitPart(r.page, 'top');
    await r.page.keyboard.press('Control+0');
    await r.page.waitForFunction(() => document.getElementById('btnZoomReset').textContent === 'Zoom 100%');
    await waitPart(r.page, null);
    const reset = await probe();
    assert.deepEqual([reset.zoom, reset.cssWidth, reset.part], [1, start.cssWidth, null]);
    await r.page.evaluate(async () => { window.__store = (await import('./core/store.js')).store; });
    await r.page.waitForFunction(() => window.__store.progressOf(window.__state.docId)?.zoom === 1);

    // The level is remembered per document.
    await r.page.evaluate(async () => { await (await import('./zoom/zoom.js')).setZoom(1.5); });
    await openBook(r.page, { pages: 3, name: 'other.pdf' });
    assert.equal((await probe()).label, 'Zoom 100%');
    await openBook(r.page, { pages: 3, name: 'wheel.pdf' });
    assert.equal((await probe()).label, 'Zoom 150%');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

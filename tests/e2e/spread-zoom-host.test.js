// Spreads, scanned-spread detection, part zoom and the zoom level in the
// real program: real key presses through WebDriver, the wheel through the X
// server, the data file on disk, and screenshots of a spread and of a part
// at pixel ratios 1 and 2 (tests/artifacts/).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, ARTIFACTS, eventually } from '../support/host-driver.js';
import { makePdf } from '../support/pdf-pages.js';
import { scannedSpreadPdf } from '../support/spread-fixtures.js';

const KEYS = { ArrowRight: '\uE014', Escape: '\uE00C', Control: '\uE009' };

// Real key presses through WebDriver's input actions: each of `keys` goes
// down in order and comes up in reverse (a chord such as Control, 0).
async function press(host, ...keys) {
  const values = keys.map((k) => KEYS[k] ?? k);
  const actions = [
    ...values.map((value) => ({ type: 'keyDown', value })),
    ...values.reverse().map((value) => ({ type: 'keyUp', value })),
  ];
  const res = await fetch(`${host.base}/session/${host.sessionId}/actions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ actions: [{ type: 'key', id: 'keyboard', actions }] }),
  });
  if (!res.ok) throw new Error(`key press failed: ${res.status} ${await res.text()}`);
}

// The reader's view: page, pages in view, part, zoom and what the host shows.
function view(host) {
  return host.run(async () => {
    const { state } = await import('./core/state.js');
    const { store } = await import('./core/store.js');
    const { visiblePages } = await import('./view/layout.js');
    const pageHost = document.getElementById('pageHost');
    const base = pageHost.querySelector('canvas.page-layer.base');
    return {
      open: !!state.pdfDoc,
      docId: state.docId,
      page: state.currentPage,
      pages: visiblePages(),
      animating: state.animating,
      preSpread: state.pdfPreSpread,
      spreadSetting: store.setting('spread'),
      spreadDisabled: document.getElementById('btnSpread').disabled,
      part: state.partZoom,
      partDom: !!pageHost.querySelector('.part-zoom-wrap') || /part-/.test(pageHost.className),
      zoom: state.userZoom,
      renderSeq: state.renderSeq,
      dpr: window.devicePixelRatio,
      canvas: base && [base.width, base.height, base.style.width, base.style.height],
      detected: performance.getEntriesByName('spread-detected').length,
    };
  });
}

const until = (host, check, ms = 15000) => eventually(async () => {
  const v = await view(host);
  return check(v) ? v : null;
}, ms);

const stored = (host) => JSON.parse(readFileSync(join(host.dataHome, 'com.tamsel.app', 'data.json'), 'utf8'));

const openPath = (host, path) => host.run(async (p) => { await (await import('./open/open.js')).openPath(p); }, path);

test('spreads by key, scanned spreads as single pages, parts and the wheel, in the real program', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-spread-'));
  const book = join(dir, 'book.pdf');
  const scans = join(dir, 'scans.pdf');
  const other = join(dir, 'other.pdf');
  writeFileSync(book, makePdf({ pages: 6 }));
  writeFileSync(scans, scannedSpreadPdf({ spreads: 4 }));
  writeFileSync(other, makePdf({ pages: 4 }));
  const host = await startHost({ args: [book] });
  try {
    let v = await until(host, (s) => s.open && s.detected === 1);
    assert.ok(v, 'the book opened and detection decided');
    assert.equal(v.preSpread, false);

    // D, then two turns: 1, 2-3, 4-5; the spread start is what is stored.
    await press(host, 'd');
    assert.ok(await until(host, (s) => s.spreadSetting === true && s.canvas), 'spreads on');
    await press(host, 'ArrowRight');
    assert.ok(await until(host, (s) => s.page === 2 && !s.animating));
    await press(host, 'ArrowRight');
    v = await until(host, (s) => s.page === 4 && !s.animating);
    assert.deepEqual(v.pages, [4, 5]);
    const saved = await eventually(() => {
      try {
        const data = stored(host);
        return data.progress[v.docId]?.page === 4 ? data : null;
      } catch {
        return null; // not written yet
      }
    }, 5000);
    assert.ok(saved, 'the spread start is stored');
    assert.equal(saved.settings.spread, true);
    await host.screenshot(join(ARTIFACTS, 'spread-4-5.png'));

    // Scanned spreads open as single pages; the setting stays on.
    await openPath(host, scans);
    v = await until(host, (s) => s.detected === 2 && s.preSpread);
    assert.ok(v, 'recognised as scanned spreads');
    v = await until(host, (s) => s.pages.length === 1 && s.spreadDisabled);
    assert.deepEqual([v.page, v.pages, v.spreadSetting], [1, [1], true]);
    await press(host, 'd');
    await host.run(() => new Promise((r) => { setTimeout(r, 300); }));
    assert.equal((await view(host)).spreadSetting, true, 'D changes nothing in a scanned spread');
    await host.screenshot(join(ARTIFACTS, 'scanned-spread-single.png'));

    // An ordinary document opens in spreads again; D back to single pages.
    await openPath(host, other);
    assert.ok(await until(host, (s) => s.detected === 3 && !s.preSpread && s.pages.length === 1 && !s.spreadDisabled));
    await press(host, 'd');
    assert.ok(await until(host, (s) => s.spreadSetting === false));

    // U, M, Escape; then U and a turn from the part.
    await press(host, 'u');
    v = await until(host, (s) => s.part === 'top' && s.partDom && s.canvas?.[2] !== s.canvas?.[3]);
    assert.ok(v, 'top part');
    await host.screenshot(join(ARTIFACTS, 'part-top-dpr1.png'));
    await press(host, 'm');
    assert.ok(await until(host, (s) => s.part === 'middle' && s.partDom));
    await press(host, 'Escape');
    assert.ok(await until(host, (s) => s.part === null && !s.partDom));
    await press(host, 'u');
    assert.ok(await until(host, (s) => s.part === 'top' && s.partDom));
    await press(host, 'ArrowRight');
    v = await until(host, (s) => s.page === 2 && !s.animating && !s.partDom);
    assert.ok(v, 'the turn lands on the full page');
    assert.equal(v.part, null);

    // Ten wheel steps with Ctrl held, through the X server; then Ctrl+0.
    const before = await view(host);
    await host.run(() => {
      window.__wheels = [];
      window.addEventListener('wheel', (e) => { if (e.ctrlKey) window.__wheels.push(e.timeStamp); }, true);
    });
    execFileSync('xdotool', ['mousemove', '800', '500']);
    execFileSync('xdotool', ['keydown', 'ctrl', 'click', '--repeat', '10', '--delay', '40', '4', 'keyup', 'ctrl']);
    v = await until(host, (s) => Math.round(s.zoom * 100) === 259 && s.renderSeq > before.renderSeq);
    assert.ok(v, 'zoomed to 259 %');
    await host.run(() => new Promise((r) => { setTimeout(r, 400); }));
    v = await view(host);
    // One render per burst: a busy machine may deliver the ten steps as
    // more than one burst (a pause of 160 ms or more between two steps).
    const wheels = await host.run(() => window.__wheels);
    const bursts = 1 + wheels.slice(1).filter((at, i) => at - wheels[i] >= 160).length;
    assert.equal(wheels.length, 10);
    assert.equal(v.renderSeq, before.renderSeq + bursts, `one render per burst (${bursts})`);
    assert.equal(await host.run(() => document.getElementById('btnZoomReset').textContent.replace(/\D/g, '')), '259');
    await press(host, 'Control', '0');
    assert.ok(await until(host, (s) => s.zoom === 1 && s.canvas?.[2] === before.canvas[2]), 'back to 100 %');
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a part at pixel ratio 2 is rendered at twice its size', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-part2-'));
  const book = join(dir, 'book.pdf');
  writeFileSync(book, makePdf({ pages: 2 }));
  const host = await startHost({ args: [book], env: { GDK_SCALE: '2' } });
  try {
    assert.ok(await until(host, (s) => s.open && s.detected === 1));
    await press(host, 'u');
    const v = await until(host, (s) => s.part === 'top' && s.partDom);
    assert.ok(v, 'top part');
    assert.equal(v.dpr, 2);
    // Backing store and CSS size are each rounded down from the same size.
    const css = [parseInt(v.canvas[2], 10), parseInt(v.canvas[3], 10)];
    assert.ok(v.canvas[0] - 2 * css[0] >= 0 && v.canvas[0] - 2 * css[0] <= 1, String(v.canvas));
    assert.ok(v.canvas[1] - 2 * css[1] >= 0 && v.canvas[1] - 2 * css[1] <= 1, String(v.canvas));
    await host.screenshot(join(ARTIFACTS, 'part-top-dpr2.png'));
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

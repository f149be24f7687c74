// Page turns in the real program: a real key press through WebDriver turns
// the page with either style, and the progress written 400 ms later holds
// the page turned to. A screenshot is taken in the middle of a curl.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, ARTIFACTS, eventually } from '../support/host-driver.js';
import { makePdf, pageTint } from '../support/pdf-pages.js';

const ARROW_RIGHT = '\uE014';

// A real key press (down and up) through WebDriver's input actions.
async function pressKey(host, key) {
  const url = `${host.base}/session/${host.sessionId}/actions`;
  const body = { actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }] };
  const res = await fetch(url, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  if (!res.ok) throw new Error(`key press failed: ${res.status} ${await res.text()}`);
}

// The colour of one pixel of a PNG file, read with ImageMagick.
function pngPixel(file, x, y) {
  const out = execFileSync('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { encoding: 'utf8' });
  return out.trim().split(',').map(Number);
}

const nearTint = (rgb, num) => rgb.every((v, i) => Math.abs(v - pageTint(num)[i] * 255) < 16);

async function readerState(host) {
  return host.run(async () => {
    const { state } = await import('./core/state.js');
    return { page: state.currentPage, animating: state.animating, docId: state.docId, open: !!state.pdfDoc };
  });
}

// Whether the mounted view shows page `num` (its tinted border), read from
// the canvas itself: a snapshot that came back blank fails this.
async function showsPage(host, num) {
  const rgb = await host.run(() => {
    const c = document.querySelector('#pageHost canvas.base');
    const d = c.getContext('2d').getImageData(4, Math.floor(c.height / 2), 1, 1).data;
    return [d[0], d[1], d[2]];
  });
  return rgb.every((v, i) => Math.abs(v - pageTint(num)[i] * 255) < 12);
}

test('a real key press turns the page with both styles and the progress follows', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-turn-'));
  const pdf = join(dir, 'turns.pdf');
  writeFileSync(pdf, makePdf({ pages: 6 }));
  const host = await startHost({ args: [pdf] });
  try {
    assert.ok(await eventually(async () => (await readerState(host)).open, 15000), 'the document opened');
    const dataFile = join(host.dataHome, 'com.tamsel.app', 'data.json');
    for (const [style, from, to] of [['slide', 1, 2], ['curl', 2, 3]]) {
      await host.run(async (s) => {
        const { store } = await import('./core/store.js');
        store.data.settings.turnStyle = s;
      }, style);
      assert.equal((await readerState(host)).page, from);
      await pressKey(host, ARROW_RIGHT);
      const turned = await eventually(async () => {
        const s = await readerState(host);
        return s.page === to && !s.animating ? s : null;
      }, 15000);
      assert.ok(turned, `${style}: turned to ${to}`);
      assert.ok(await showsPage(host, to), `${style}: page ${to} on screen`);
      // written 400 ms after the turn; allow a busy machine some slack
      const saved = await eventually(() => {
        try {
          const data = JSON.parse(readFileSync(dataFile, 'utf8'));
          return data.progress[turned.docId]?.page === to ? data : null;
        } catch {
          return null; // not written yet
        }
      }, 5000);
      assert.ok(saved, `${style}: progress written`);
      assert.equal(saved.settings.turnStyle, style);
    }

    // A slowed curl, caught halfway for a screenshot.
    const mid = await host.run(async () => {
      document.documentElement.style.setProperty('--turn-ms', '2400ms');
      const { turnPage } = await import('./view/turn.js');
      turnPage(1);
      const host = document.getElementById('pageHost');
      await new Promise((resolve) => { const poll = () => (host.querySelector('.curl-layer') ? resolve() : requestAnimationFrame(poll)); poll(); });
      await new Promise((resolve) => { setTimeout(resolve, 700); });
      const r = host.getBoundingClientRect();
      return { layers: [...host.children].map((c) => c.className), left: r.left, right: r.right, mid: r.top + r.height / 2, dpr: devicePixelRatio };
    });
    assert.deepEqual(mid.layers, ['page-layer base', 'curl-layer']);
    const shot = await host.screenshot(join(ARTIFACTS, 'turn-mid-curl.png'));
    // On screen mid-curl: the flat part of page 3 still on the left, page 4
    // already uncovered on the right.
    const y = Math.round(mid.mid * mid.dpr);
    const left = pngPixel(shot, Math.round((mid.left + 6) * mid.dpr), y);
    const right = pngPixel(shot, Math.round((mid.right - 6) * mid.dpr), y);
    assert.ok(nearTint(left, 3), `page 3 on the left mid-curl: ${left}`);
    assert.ok(nearTint(right, 4), `page 4 on the right mid-curl: ${right}`);
    assert.ok(await eventually(async () => !(await readerState(host)).animating, 15000));
    await host.run(() => document.documentElement.style.removeProperty('--turn-ms'));
    assert.equal((await readerState(host)).page, 4);
    assert.ok(await showsPage(host, 4));
    // and a curl back
    await host.run(async () => { await (await import('./view/turn.js')).turnPage(-1); });
    assert.ok(await eventually(async () => !(await readerState(host)).animating, 15000));
    assert.equal((await readerState(host)).page, 3);
    assert.ok(await showsPage(host, 3), 'page 3 on screen after a curl back');
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

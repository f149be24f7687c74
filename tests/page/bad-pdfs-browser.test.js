// Damaged, hostile and extreme PDF files in browser mode: each one opens at
// its first page or is refused with its message, the reader stays usable
// after every one of them, no script in a document runs, and no link in a
// document leaves the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHarness, openReader } from '../support/browser.js';
import {
  writeBadPdfs, goodPdf, LINKS, SCRIPT_MARK, PAGE_SIZE,
} from '../support/bad-pdfs.js';
import { recordToasts, toasts, readerState } from '../support/reader-page.js';

const en = JSON.parse(readFileSync(new URL('../../web/locales/en.json', import.meta.url), 'utf8'));

let harness;
let dir;
let corpus;
let goodPath;

before(async () => {
  harness = await startHarness();
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-bad-pdfs-'));
  corpus = writeBadPdfs(dir);
  goodPath = join(dir, 'good.pdf');
  writeFileSync(goodPath, goodPdf());
});

after(async () => {
  await harness?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const caseNamed = (name) => corpus.find((c) => c.name === name);

// A reader page that records toasts, dialogs, popups and navigations, with a
// file input of its own through which files reach the reader's openFile.
async function watchedReader() {
  const r = await openReader(harness);
  const watch = { dialogs: [], popups: [], navigations: [] };
  r.page.on('dialog', (d) => { watch.dialogs.push(d.message()); d.dismiss().catch(() => {}); });
  r.context.on('page', (p) => watch.popups.push(p.url()));
  r.page.on('framenavigated', (f) => watch.navigations.push(f.url()));
  await recordToasts(r.page);
  await r.page.evaluate(async () => {
    window.__state = (await import('./core/state.js')).state;
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'testFileInput';
    input.hidden = true;
    document.body.append(input);
  });
  return { ...r, watch };
}

// Opens a file from disk as a picked file and resolves once its open ended
// (shown or refused); the toasts of this open only.
async function openPicked(r, path) {
  await r.page.evaluate(() => { window.__toasts = []; });
  await r.page.setInputFiles('#testFileInput', path);
  await r.page.evaluate(async () => {
    const { openFile } = await import('./open/open.js');
    await openFile(document.getElementById('testFileInput').files[0]);
  });
  return toasts(r.page);
}

// Waits until page n is the current view, no turn runs and one canvas is
// up. The predicate answers synchronously from the state put on window: a
// promise would count as an answer at once, whatever it resolves to.
const settleAt = (page, n) => page.waitForFunction(
  (k) => window.__state.currentPage === k && !window.__state.animating
    && document.querySelectorAll('#pageHost canvas').length === 1,
  n, { timeout: 20000 },
);

const pressAndSettle = async (page, key, n) => {
  await page.keyboard.press(key);
  await settleAt(page, n);
};

test('every damaged or extreme file opens at its first page or gets its message, and a good file opens after it', async () => {
  const r = await watchedReader();
  const good = { id: `good.pdf|${statSync(goodPath).size}` };
  try {
    for (const c of corpus) {
      const shown = await openPicked(r, c.path);
      const s = await readerState(r.page);
      if (c.opens) {
        assert.deepEqual(shown, [], c.note);
        assert.equal(s.docId, `${c.name}|${statSync(c.path).size}`, c.note);
        assert.equal(s.numPages, c.pages, c.note);
        assert.equal(s.currentPage, 1, c.note);
        assert.equal(s.canvas?.count, 1, c.note);
      } else {
        assert.deepEqual(shown, [en[c.toast]], c.note);
        // The good document opened before it is still the current one.
        const first = corpus.indexOf(c) === 0;
        assert.deepEqual([s.docId, s.title, s.canvas?.count], first ? [null, '', undefined] : [good.id, 'good.pdf', 1], c.note);
      }
      // Still usable: a good document opens after it.
      await openPicked(r, goodPath);
      assert.equal((await readerState(r.page)).docId, good.id, `good file after ${c.note}`);
    }
    await pressAndSettle(r.page, 'End', 6);
    assert.deepEqual(r.errors, []);
    assert.deepEqual(r.watch.dialogs, []);
    assert.deepEqual(r.watch.popups, []);
    assert.deepEqual(r.external, []);
  } finally {
    await r.close();
  }
});

test('the worst files stay readable: 10,000 pages, a 200-inch page, broken images, an unreadable page', async () => {
  const r = await watchedReader();
  try {
    // A first page that cannot be drawn leaves the start screen as it was.
    assert.deepEqual(await openPicked(r, caseNamed('first-page-unreadable.pdf').path), [en.corruptPdf]);
    const none = await readerState(r.page);
    assert.deepEqual([none.docId, none.numPages, none.title, none.startClosed], [null, 0, '', false]);

    // To the last of 10,000 pages and back one.
    await openPicked(r, caseNamed('ten-thousand.pdf').path);
    await pressAndSettle(r.page, 'End', 10000);
    assert.equal(await r.page.evaluate(() => document.getElementById('pageIndicator').textContent), '10000 / 10000');
    await pressAndSettle(r.page, 'ArrowLeft', 9999);

    // The 200 x 200 inch page is fitted to the stage and zooms like any other;
    // the Letter page after it is drawn at the same, tiny scale.
    await openPicked(r, caseNamed('huge-page.pdf').path);
    const fitted = await readerState(r.page);
    const stage = await r.page.evaluate(() => [document.getElementById('stage').clientWidth, document.getElementById('stage').clientHeight]);
    assert.equal(parseInt(fitted.canvas.cssHeight, 10), Math.floor(Math.min(stage[0] - 48, stage[1] - 48)));
    await r.page.evaluate(async () => { await (await import('./zoom/zoom.js')).setZoom(4); });
    const zoomed = await readerState(r.page);
    assert.equal(parseInt(zoomed.canvas.cssHeight, 10), Math.floor(14400 * fitted.baseScale * 4));
    await pressAndSettle(r.page, 'ArrowRight', 2);
    assert.equal(parseInt((await readerState(r.page)).canvas.cssHeight, 10), Math.floor(792 * fitted.baseScale * 4));

    // Broken images are left out; the rest of the page is drawn.
    await openPicked(r, caseNamed('broken-images.pdf').path);
    const inked = await r.page.evaluate(() => {
      const c = document.querySelector('#pageHost canvas.base');
      const { data } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
      let dark = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 200) dark += 1;
      return dark;
    });
    assert.ok(inked > 100, `the page's text is drawn (${inked} dark pixels)`);

    // A page the engine cannot read: turning onto it leaves the reader where
    // it was, and the next key is taken as before (no turn is left running).
    await openPicked(r, caseNamed('page-unreadable.pdf').path);
    const failures = () => r.logs.filter((l) => l.includes('page turn render failed')).length;
    for (let n = 1; n <= 2; n++) {
      await r.page.keyboard.press('ArrowRight');
      await settleAt(r.page, 1);
      for (let i = 0; i < 200 && failures() < n; i++) await new Promise((res) => { setTimeout(res, 50); });
      assert.equal(failures(), n);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// Where a point of the page (in points from its top-left corner) is on screen.
const pointOnPage = (page, [x, y]) => page.evaluate(([px, py, pw]) => {
  const box = document.querySelector('#pageHost canvas.base').getBoundingClientRect();
  const k = box.width / pw;
  return { x: box.left + px * k, y: box.top + py * k };
}, [x, y, PAGE_SIZE[0]]);

test('scripts in a document never run, and of its links only the web one leaves the reader', async () => {
  const r = await watchedReader();
  try {
    const start = r.page.url();
    await openPicked(r, caseNamed('script.pdf').path);
    // The script sits in the open action, the names, the page and a link over
    // the whole page: open, click it, turn to the second page and back.
    const mid = await pointOnPage(r.page, [PAGE_SIZE[0] / 2, PAGE_SIZE[1] / 2]);
    await r.page.mouse.click(mid.x, mid.y);
    await pressAndSettle(r.page, 'ArrowRight', 2);
    await pressAndSettle(r.page, 'ArrowLeft', 1);

    await openPicked(r, caseNamed('links.pdf').path);
    for (const { rect: [x0, top, x1, bottom] } of LINKS) {
      const at = await pointOnPage(r.page, [(x0 + x1) / 2, (top + bottom) / 2]);
      await r.page.mouse.click(at.x, at.y);
      await r.page.mouse.dblclick(at.x, at.y);
    }
    // Any navigation or popup would have begun by now.
    await new Promise((res) => { setTimeout(res, 500); });
    assert.equal(await r.page.evaluate((mark) => window[mark], SCRIPT_MARK), undefined);
    assert.deepEqual(r.watch.dialogs, []);
    // The web link may open a browser window of its own (which fails here:
    // no network); the file and program links open nothing at all.
    const web = LINKS.find((l) => l.target.startsWith('http:')).target;
    const elsewhere = [...r.watch.popups, ...r.external]
      .filter((url) => url !== web && url !== 'about:blank' && !url.startsWith('chrome-error:'));
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(r.watch.navigations, []);
    assert.equal(r.page.url(), start);
    assert.equal((await readerState(r.page)).docId?.split('|')[0], 'links.pdf');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// Opening documents in browser mode: the file picker, drops, resuming where
// the reader stopped, and every refusal leaving the current document alone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHarness, openReader } from '../support/browser.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { REFUSALS, writeRefusals } from '../support/refusals.js';
import { recordToasts, toasts, openBytes, readerState, waitShown } from '../support/reader-page.js';

let harness;
let dir;
const book = buildPdf({ pages: 5, title: 'Book' });
const other = buildPdf({ pages: 3, title: 'Other' });

before(async () => {
  harness = await startHarness();
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-open-'));
  writeFileSync(join(dir, 'plain.pdf'), book);
  writeRefusals(dir, join(dir, 'plain.pdf'));
});

after(async () => {
  await harness?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const asFile = (name, buffer, mimeType = 'application/pdf') => ({ name, mimeType, buffer });

test('the picker opens a document, and the same file chosen again opens again', async () => {
  const r = await openReader(harness);
  try {
    await r.page.setInputFiles('#fileInput', asFile('book.pdf', book));
    await waitShown(r.page, 1);
    let s = await readerState(r.page);
    assert.equal(s.title, 'book.pdf');
    assert.equal(s.docId, `book.pdf|${book.length}`);
    assert.equal(s.numPages, 5);
    assert.ok(s.startClosed);
    assert.equal(s.canvas.count, 1);
    const chrome = await r.page.evaluate(() => ({
      pinned: document.getElementById('topbar').classList.contains('hidden-doc'),
      disabled: ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'].filter((id) => document.getElementById(id).disabled),
      input: document.getElementById('fileInput').value,
      indicator: document.getElementById('pageIndicator').textContent,
    }));
    assert.deepEqual(chrome, { pinned: false, disabled: [], input: '', indicator: '1 / 5' });

    await openBytes(r.page, 'other.pdf', other);
    assert.equal((await readerState(r.page)).title, 'other.pdf');
    await r.page.setInputFiles('#fileInput', asFile('book.pdf', book));
    await waitShown(r.page, 3);
    s = await readerState(r.page);
    assert.equal(s.title, 'book.pdf');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// Dispatches a drag sequence of files on the window.
function dropFiles(page, files, { enters = 1 } = {}) {
  return page.evaluate(async ({ files, enters }) => {
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(new File([f.text], f.name, { type: f.type }));
    const fire = (type) => window.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    const mask = () => !document.getElementById('dropMask').classList.contains('closed');
    const seen = [];
    for (let i = 0; i < enters; i++) { fire('dragenter'); seen.push(mask()); }
    for (let i = 1; i < enters; i++) { fire('dragleave'); seen.push(mask()); }
    fire('dragover');
    fire('drop');
    seen.push(mask());
    return seen;
  }, { files, enters });
}

test('drops: the mask follows the drag depth, and only the first file counts', async () => {
  const r = await openReader(harness);
  try {
    await recordToasts(r.page);
    // Inner elements fire enter/leave pairs: the mask stays up until the drop.
    const masks = await dropFiles(r.page, [
      { name: 'notes.txt', type: 'text/plain', text: 'hello' },
      { name: 'BOOK.PDF', type: '', text: '%PDF-1.7' },
    ], { enters: 3 });
    assert.deepEqual(masks, [true, true, true, true, true, false]);
    await r.page.waitForFunction(() => window.__toasts.length > 0);
    assert.deepEqual(await toasts(r.page), ['PDF files only']);
    assert.equal((await readerState(r.page)).docId, null);

    // The first file is a PDF: it opens.
    await r.page.evaluate(() => { window.__toasts = []; });
    const bytes = Uint8Array.from(book);
    await r.page.evaluate(async (data) => {
      const dt = new DataTransfer();
      dt.items.add(new File([Uint8Array.from(data)], 'dropped.PDF', { type: '' }));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, cancelable: true }));
    }, [...bytes]);
    await waitShown(r.page, 1);
    assert.equal((await readerState(r.page)).title, 'dropped.PDF');
  } finally {
    await r.close();
  }
});

test('resume at the stored page and zoom', async () => {
  const id = `book.pdf|${book.length}`;
  const cases = [
    { saved: { page: 3, zoom: 1.5 }, page: 3, zoom: 1.5, toast: 'Resumed at page 3' },
    { saved: { page: 9, zoom: 2 }, page: 1, zoom: 2, toast: 'Resumed at page 1' },
    { saved: { page: 4, zoom: 0 }, page: 4, zoom: 1, toast: 'Resumed at page 4' },
    { saved: { page: 1, zoom: 1 }, page: 1, zoom: 1, toast: null },
    { saved: null, page: 1, zoom: 1, toast: null },
  ];
  for (const c of cases) {
    const progress = c.saved ? { [id]: c.saved } : {};
    const r = await openReader(harness, { storage: { 'tamsel:store': JSON.stringify({ progress, recents: [], settings: {}, migrated: true }) } });
    try {
      await recordToasts(r.page);
      await openBytes(r.page, 'book.pdf', book);
      const s = await readerState(r.page);
      assert.equal(s.currentPage, c.page, JSON.stringify(c.saved));
      assert.equal(s.userZoom, c.zoom);
      // The view is drawn at the fitted scale times the zoom.
      assert.equal(parseInt(s.canvas.cssHeight, 10), Math.floor(792 * s.baseScale * c.zoom));
      assert.equal(await r.page.evaluate(() => document.getElementById('pageIndicator').textContent), `${c.page} / 5`);
      // The progress entry is written 400 ms later with page, zoom and time;
      // by then any toast of the open has long been shown.
      await r.page.waitForFunction(() => window.__storeWrites.length > 0);
      const shown = await toasts(r.page);
      assert.deepEqual(shown, c.toast ? [c.toast] : [], JSON.stringify(c.saved));
      const written = JSON.parse((await r.storeWrites()).at(-1).text).progress[id];
      assert.equal(written.page, c.page);
      assert.equal(written.zoom, c.zoom);
      assert.ok(written.ts > 0);
    } finally {
      await r.close();
    }
  }
});

// Opens the book at page 4 and records toasts from then on; the state then.
async function readingAtPage4(page) {
  await openBytes(page, 'book.pdf', book);
  await page.evaluate(async () => (await import('./view/page-view.js')).showPage(4));
  const state = await readerState(page);
  await recordToasts(page);
  return state;
}

test('refused documents leave the current one on screen at its page', async () => {
  const r = await openReader(harness);
  try {
    const before = await readingAtPage4(r.page);
    for (const c of REFUSALS.filter((x) => x.browser)) {
      await r.page.evaluate(() => { window.__toasts = []; });
      await openBytes(r.page, c.name, readFileSync(join(dir, c.name)), c.type);
      assert.deepEqual(await toasts(r.page), [c.browser], c.name);
      const now = await readerState(r.page);
      assert.equal(now.docId, before.docId, c.name);
      assert.equal(now.currentPage, 4, c.name);
      assert.deepEqual(now.canvas, before.canvas, c.name);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a protected file asks for its password: a wrong one is refused, declining keeps the document at its page', async () => {
  const r = await openReader(harness);
  try {
    const before = await readingAtPage4(r.page);
    const locked = readFileSync(join(dir, 'locked.pdf'));
    const asking = () => r.page.waitForSelector('#passwordBox:not(.closed) #passwordInput:focus', { timeout: 20000 });

    let open = openBytes(r.page, 'locked.pdf', locked);
    await asking();
    // An arrow given while a button of the dialog has the focus stays in the dialog.
    await r.page.keyboard.press('Tab');
    await r.page.keyboard.press('ArrowRight');
    await r.page.keyboard.type('wrong');
    await r.page.keyboard.press('Enter');
    await r.page.waitForSelector('#passwordWrong:not([hidden])', { timeout: 20000 });
    await r.page.keyboard.press('Escape');
    await open;
    const now = await readerState(r.page);
    assert.deepEqual([now.docId, now.currentPage, now.canvas], [before.docId, 4, before.canvas]);
    assert.deepEqual(await toasts(r.page), []);

    open = openBytes(r.page, 'locked.pdf', locked);
    await asking();
    assert.equal(await r.page.isHidden('#passwordWrong'), true);
    await r.page.keyboard.type('secret');
    await r.page.click('#btnPasswordOk');
    await open;
    const opened = await readerState(r.page);
    assert.equal(opened.docId, `locked.pdf|${locked.length}`);
    assert.equal(await r.page.inputValue('#passwordInput'), '');
    assert.ok(!(await r.page.evaluate(() => localStorage.getItem('tamsel:store') ?? '')).includes('secret'));
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a file over the size limit is refused before it is read', async () => {
  const r = await openReader(harness);
  try {
    await recordToasts(r.page);
    const result = await r.page.evaluate(async () => {
      const { openFile, openData } = await import('./open/open.js');
      const { MAX_BYTES } = await import('./open/open-rules.js');
      let read = false;
      const huge = { name: 'huge.pdf', type: 'application/pdf', size: MAX_BYTES + 1, arrayBuffer: async () => { read = true; return new ArrayBuffer(0); } };
      await openFile(huge);
      const opened = await openData(new Uint8Array(8), 'huge.pdf', MAX_BYTES + 1);
      return { read, opened };
    });
    assert.deepEqual(result, { read: false, opened: false });
    assert.deepEqual(await toasts(r.page), ['Cannot open: exceeds 512MB limit (current 512MB)']);
  } finally {
    await r.close();
  }
});

test('the last document asked for wins over a slower earlier open', async () => {
  const r = await openReader(harness);
  try {
    const big = buildPdf({ pages: 400, title: 'Big' });
    const result = await r.page.evaluate(async ({ bigB64, smallB64 }) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const { openData } = await import('./open/open.js');
      const { state } = await import('./core/state.js');
      const first = openData(bytes(bigB64), 'big.pdf', 1);
      const second = openData(bytes(smallB64), 'small.pdf', 2);
      const outcome = await Promise.all([first, second]);
      return { outcome, docId: state.docId, title: document.getElementById('docTitle').textContent };
    }, { bigB64: big.toString('base64'), smallB64: other.toString('base64') });
    assert.deepEqual(result, { outcome: [false, true], docId: 'small.pdf|2', title: 'small.pdf' });
  } finally {
    await r.close();
  }
});

test('an open overtaken during its first view leaves no toast, title or position behind', async () => {
  const r = await openReader(harness, { storage: { 'tamsel:store': JSON.stringify({ progress: { 'big.pdf|1': { page: 3 } } }) } });
  try {
    await recordToasts(r.page);
    const big = buildPdf({ pages: 40, title: 'Big' });
    const result = await r.page.evaluate(async ({ bigB64, smallB64 }) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const { openData } = await import('./open/open.js');
      const { state } = await import('./core/state.js');
      const first = openData(bytes(bigB64), 'big.pdf', 1);
      // Start the second open once the first is current and drawing its view.
      while (state.docId !== 'big.pdf|1') await new Promise((res) => setTimeout(res, 0));
      const second = openData(bytes(smallB64), 'small.pdf', 2);
      const outcome = await Promise.all([first, second]);
      await new Promise((res) => setTimeout(res, 500));
      return { outcome, docId: state.docId, page: state.currentPage, title: document.getElementById('docTitle').textContent };
    }, { bigB64: big.toString('base64'), smallB64: other.toString('base64') });
    assert.deepEqual(result, { outcome: [false, true], docId: 'small.pdf|2', page: 1, title: 'small.pdf' });
    assert.deepEqual(await toasts(r.page), []);
  } finally {
    await r.close();
  }
});

test('replacing a document releases the previous engine document', async () => {
  const r = await openReader(harness);
  try {
    await openBytes(r.page, 'book.pdf', book);
    await r.page.evaluate(async () => { window.__first = (await import('./core/state.js')).state.pdfDoc; });
    await openBytes(r.page, 'other.pdf', other);
    assert.equal(await r.page.evaluate(() => window.__first.loadingTask.destroyed), true);
  } finally {
    await r.close();
  }
});

test('a file parameter whose body is no PDF ends in corruptPdf', async () => {
  const r = await openReader(harness, { query: '?file=/web/missing/nothing.pdf', waitStart: false });
  try {
    await recordToasts(r.page);
    await r.page.evaluate(() => import('./app.js').then((m) => m.start()));
    // The toast may have gone up before recording began: read the element.
    const text = await r.page.evaluate(() => document.getElementById('toast').textContent);
    assert.equal(text, 'Cannot open: file is corrupt or not a valid PDF');
    assert.equal((await readerState(r.page)).docId, null);
  } finally {
    await r.close();
  }
});

test('queued launch paths open one after another in arrival order', async () => {
  const r = await openReader(harness);
  try {
    await recordToasts(r.page);
    // Without a host every open ends in openFailed, which shows the order.
    await r.page.evaluate(async () => {
      const { queueLaunchPath, flushPendingLaunchPaths } = await import('./open/open.js');
      for (const p of ['/a/one.pdf', '', null, 'C:\\b\\two.pdf']) queueLaunchPath(p);
      const waiting = window.__toasts.length;
      await flushPendingLaunchPaths();
      window.__beforeFlush = waiting;
      queueLaunchPath('/c/');
    });
    await r.page.waitForFunction(() => window.__toasts.length >= 3);
    assert.equal(await r.page.evaluate(() => window.__beforeFlush), 0);
    assert.deepEqual(await toasts(r.page), [
      'Cannot open one.pdf: missing or unreadable',
      'Cannot open two.pdf: missing or unreadable',
      'Cannot open document.pdf: missing or unreadable',
    ]);
  } finally {
    await r.close();
  }
});

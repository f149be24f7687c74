// Opening documents in the real program: a PDF given at launch, paths handed
// over by later launches, the two ways of reading bytes around 64 MiB (whole,
// or in ranges as the engine asks), the 512 MiB limit, and every refusal
// leaving the current document on screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  mkdtempSync, mkdirSync, writeFileSync, truncateSync, rmSync, readFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startHost, runHost, hostEnv, eventually, sleep, ARTIFACTS } from '../support/host-driver.js';
import { buildPdf, writePdfOfSize, writeSparsePdf, writeSpreadPdf } from '../support/pdf-fixtures.js';
import { REFUSALS, writeRefusals } from '../support/refusals.js';
import { readerValues } from '../../web/core/values.js';

const MIB = 1048576;
const { inlineReadMaxBytes: INLINE_MAX, maxDocumentBytes: MAX_BYTES } = readerValues.sizes;
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-open-e2e-'));
  writeFileSync(join(dir, 'book.pdf'), buildPdf({ pages: 12, title: 'A quiet book' }));
  writeRefusals(dir, join(dir, 'book.pdf'));
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// The reader's document state and the documents shown so far, in order.
function reader(host) {
  return host.run(async () => {
    const { state } = await import('./core/state.js');
    return {
      docId: state.docId,
      page: state.currentPage,
      title: document.getElementById('docTitle').textContent,
      toast: document.getElementById('toast').textContent,
      shown: performance.getEntriesByName('document-shown').map((m) => m.detail),
      canvas: [...document.querySelectorAll('#pageHost canvas')].map((c) => [c.width, c.height, c.style.width, c.style.height]),
    };
  });
}

async function until(host, check, ms = 60000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const s = await reader(host);
    if (check(s)) return s;
    if (Date.now() > deadline) throw new Error(`timed out; reader state: ${JSON.stringify(s)}`);
    await sleep(100);
  }
}

// Hands a path over the way a later launch does (the running reader opens it).
async function handOver(host, path) {
  const result = await runHost([path], { env: hostEnv(host.dataHome) });
  assert.equal(result.status, 0, result.stderr);
}

test('a PDF given at launch opens fitted and sharp at its first page', async () => {
  const path = join(dir, 'book.pdf');
  const host = await startHost({ args: [path] });
  try {
    const s = await until(host, (r) => r.shown.length === 1);
    assert.equal(s.title, 'book.pdf');
    assert.equal(s.docId, `book.pdf|${readFileSync(path).length}`);
    const fit = await host.run(() => {
      const stage = document.getElementById('stage');
      return { w: stage.clientWidth, h: stage.clientHeight, dpr: window.devicePixelRatio || 1 };
    });
    // A Letter page fitted by height, drawn at the device-pixel ratio.
    const scale = Math.min((fit.h - 48) / 792, (fit.w - 48) / 612);
    const [[width, height, cssWidth, cssHeight]] = s.canvas;
    assert.equal(cssHeight, `${Math.floor(792 * scale)}px`);
    assert.equal(cssWidth, `${Math.floor(612 * scale)}px`);
    assert.equal(height, Math.floor(792 * scale * fit.dpr));
    assert.equal(width, Math.floor(612 * scale * fit.dpr));
    // The next animation frame shows the mounted view.
    await host.run(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(() => done())); }));
    await host.screenshot(join(ARTIFACTS, 'open-launch.png'));
  } finally {
    await host.close();
  }
});

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Waits for the native open dialog's window.
async function dialogWindow() {
  for (let i = 0; i < 150; i++) {
    await sleep(100);
    try { return xdotool('search', '--onlyvisible', '--name', '^Open PDF$').split('\n')[0]; } catch { /* not up yet */ }
  }
  throw new Error('the open dialog did not appear');
}

test('the Open button asks with the native dialog and opens the choice', async () => {
  const path = join(dir, 'book.pdf');
  const host = await startHost();
  try {
    await host.run(async () => { await (await import('./app.js')).start(); });
    await host.click('#btnStartOpen');
    let win = await dialogWindow();
    xdotool('windowactivate', '--sync', win);
    xdotool('key', '--clearmodifiers', 'Escape');

    await host.click('#btnStartOpen');
    win = await dialogWindow();
    xdotool('windowactivate', '--sync', win);
    xdotool('key', '--clearmodifiers', 'ctrl+l');
    await sleep(300);
    xdotool('type', '--delay', '5', path);
    await sleep(300);
    xdotool('key', '--clearmodifiers', 'Return');
    const s = await until(host, (r) => r.shown.length >= 1);
    // The one document shown is the chosen one: cancelling opened nothing.
    assert.deepEqual(s.shown.map((id) => id.split('|')[0]), ['book.pdf'], 'cancelling opens nothing');
    assert.equal(s.title, 'book.pdf');
    const closed = await host.run(() => document.getElementById('startScreen').classList.contains('closed'));
    assert.equal(closed, true);
  } finally {
    await host.close();
  }
});

test('a document reopens at the page and zoom stored in data.json', async () => {
  const path = join(dir, 'book.pdf');
  const id = `book.pdf|${readFileSync(path).length}`;
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-open-data-'));
  mkdirSync(join(dataHome, 'com.tamsel.app'));
  const stored = { progress: { [id]: { page: 7, zoom: 1.25, ts: 1 } }, recents: [], settings: { locale: 'en' }, migrated: true };
  writeFileSync(join(dataHome, 'com.tamsel.app', 'data.json'), JSON.stringify(stored));
  const host = await startHost({ args: [path], env: { XDG_DATA_HOME: dataHome } });
  try {
    const s = await until(host, (r) => r.shown.length === 1 && r.toast !== '');
    assert.equal(s.page, 7);
    assert.equal(s.toast, 'Resumed at page 7');
    assert.equal(await host.run(async () => (await import('./core/state.js')).state.userZoom), 1.25);
  } finally {
    await host.close();
    rmSync(dataHome, { recursive: true, force: true });
  }
});

test('window drops: the mask, the first PDF among the paths, and non-PDF drops', async () => {
  writeFileSync(join(dir, 'DROPPED.PDF'), buildPdf({ pages: 4, title: 'Dropped' }));
  // Every launch argument may be read through its local-file URL, as a
  // really dropped file may; only the first one opens at launch.
  const host = await startHost({ args: [join(dir, 'book.pdf'), join(dir, 'DROPPED.PDF')] });
  try {
    await until(host, (r) => r.shown.length === 1);
    // The host delivers window drag events to the page as host events.
    const emit = (name, payload) => host.run((n, p) => {
      window.__DRIFTLEAF_EMIT__(n, JSON.stringify(p));
      return !document.getElementById('dropMask').classList.contains('closed');
    }, name, payload);
    assert.equal(await emit('drag-enter', { paths: [] }), true);
    assert.equal(await emit('drag-leave', null), false);
    await emit('drag-enter', { paths: [] });
    assert.equal(await emit('drag-drop', { paths: [join(dir, 'notes.txt')] }), false);
    assert.equal((await reader(host)).toast, 'PDF files only');
    await emit('drag-drop', { paths: [] });
    await emit('drag-drop', [join(dir, 'notes.txt'), join(dir, 'DROPPED.PDF'), join(dir, 'book.pdf')]);
    const s = await until(host, (r) => r.shown.length === 2);
    assert.equal(s.title, 'DROPPED.PDF');
    assert.equal(s.docId.split('|')[0], 'DROPPED.PDF');
  } finally {
    await host.close();
  }
});

test('refused documents leave the current one on screen at its page', async () => {
  // Each is handed over at launch (the launch takes what passes its PDF test).
  const refused = REFUSALS.filter((x) => x.hosted);
  const host = await startHost({ args: [join(dir, 'book.pdf'), ...refused.map((x) => join(dir, x.name))] });
  try {
    await until(host, (r) => r.shown.length === 1);
    await host.run(async () => (await import('./view/page-view.js')).showPage(5));
    const before = await reader(host);
    for (const { name, hosted: toast } of refused) {
      const after = await host.run(async (path) => {
        const { openPath } = await import('./open/open.js');
        await openPath(path);
      }, join(dir, name)).then(() => reader(host));
      assert.equal(after.toast, toast, name);
      assert.equal(after.docId, before.docId, name);
      assert.equal(after.page, 5, name);
      assert.deepEqual(after.canvas, before.canvas, name);
      assert.deepEqual(after.shown, before.shown, name);
    }
  } finally {
    await host.close();
  }
});

test('64 MiB is fetched whole, one byte more read in pieces; 512 MiB opens', async () => {
  const sizes = [INLINE_MAX, INLINE_MAX + 1, MAX_BYTES];
  for (const size of sizes) writePdfOfSize(join(dir, `size-${size}.pdf`), size);
  const host = await startHost();
  try {
    // Records the local-file fetches the page makes.
    await host.run(() => {
      window.__fetched = [];
      const original = window.fetch;
      window.fetch = (url, ...rest) => { window.__fetched.push(String(url)); return original(url, ...rest); };
    });
    for (const size of sizes) {
      const name = `size-${size}.pdf`;
      await handOver(host, join(dir, name));
      const s = await until(host, (r) => r.docId === `${name}|${size}` || r.toast.startsWith('Cannot'), 120000);
      assert.equal(s.docId, `${name}|${size}`, s.toast);
      assert.equal(s.title, name);
      const fetched = await host.run(() => window.__fetched.splice(0));
      const viaUrl = fetched.some((u) => u.startsWith('driftleaf-file:') && u.includes(encodeURIComponent(name)));
      assert.equal(viaUrl, size <= INLINE_MAX, `${name}: fetched through its local-file URL`);
    }
  } finally {
    await host.close();
    for (const size of sizes) rmSync(join(dir, `size-${size}.pdf`), { force: true });
  }
});

test('a file that is shorter at read time than its size ends in openFailed', async (t) => {
  const path = join(dir, 'shrinking.pdf');
  writeSparsePdf(path, 300 * MIB);
  // Handed over at launch behind the book, which opens first.
  const host = await startHost({ args: [join(dir, 'book.pdf'), path] });
  const marker = join(host.dataHome, 'com.tamsel.app', 'data.json');
  try {
    const before = await until(host, (r) => r.shown.length === 1);
    // Reads are fast: hold the page for 5 s once the large-file notice is up
    // (the size is known, the first piece at most requested), and shorten
    // the file meanwhile. Before it stalls, the page says so through the
    // host, which writes the data file on its own thread.
    await host.run((p) => {
      const toast = document.getElementById('toast');
      const observer = new MutationObserver(() => {
        if (!toast.textContent.startsWith('shrinking.pdf')) return;
        observer.disconnect();
        window.__DRIFTLEAF__.invoke('save_data', { content: '{"stalled":true}' });
        const until = Date.now() + 5000;
        while (Date.now() < until) { /* a stalled disk */ }
        window.__stallEnded = Date.now();
      });
      observer.observe(toast, { childList: true, characterData: true, subtree: true });
      import('./open/open.js').then((m) => m.openPath(p));
    }, path);
    await eventually(() => { try { return readFileSync(marker, 'utf8').includes('"stalled"'); } catch { return false; } },
      30000, 'the page to stall');
    truncateSync(path, MIB);
    const truncatedAt = Date.now();
    const s = await until(host, (r) => r.toast.startsWith('Cannot'), 60000);
    const stallEnded = await host.run(() => window.__stallEnded);
    if (truncatedAt >= stallEnded) {
      t.skip(`the file was shortened ${truncatedAt - stallEnded} ms after the page went on: too slow a machine to stage this`);
      return;
    }
    assert.equal(s.toast, 'Cannot open shrinking.pdf: missing or unreadable');
    assert.equal(s.docId, before.docId);
  } finally {
    await host.close();
    rmSync(path, { force: true });
  }
});

test('a large document is read in ranges: a far page shows, and once its file is cut short the reader says so and closes it', async () => {
  const path = join(dir, 'spread.pdf');
  const size = INLINE_MAX + 30 * MIB;
  writeSpreadPdf(path, size, { pages: 30 });
  const host = await startHost({ args: [path] });
  try {
    const first = await until(host, (r) => r.shown.length === 1);
    assert.equal(first.docId, `spread.pdf|${size}`);
    await host.pressKey('\uE010'); // End
    await until(host, (r) => r.page === 30 && r.canvas.length > 0);
    // Pages 1 and 30 and the neighbours drawn after them were read; the
    // middle of the file was not, or cutting it off would change nothing.
    truncateSync(path, Math.floor(size / 2));
    await host.run(async () => { (await import('./view/page-view.js')).showPage(20).catch(() => {}); });
    const s = await until(host, (r) => r.toast !== '' && !r.toast.startsWith('spread.pdf ·'));
    assert.equal(s.toast, 'Cannot open spread.pdf: missing or unreadable');
    assert.equal(s.docId, null);
    assert.equal(await host.run(() => document.getElementById('startScreen').classList.contains('closed')), false);
    // Nothing is left waiting: the next document opens as usual.
    await handOver(host, join(dir, 'book.pdf'));
    const next = await until(host, (r) => r.shown.length === 2);
    assert.equal(next.title, 'book.pdf');
  } finally {
    await host.close();
    rmSync(path, { force: true });
  }
});

test('paths handed over by later launches open in arrival order', async () => {
  const names = ['first.pdf', 'second.pdf', 'third.pdf'];
  names.forEach((n, i) => writeFileSync(join(dir, n), buildPdf({ pages: i + 2, title: n })));
  const host = await startHost({ args: [join(dir, names[0])] });
  try {
    await until(host, (r) => r.shown.length === 1);
    await handOver(host, join(dir, names[1]));
    await handOver(host, join(dir, names[2]));
    const s = await until(host, (r) => r.shown.at(-1)?.startsWith('third.pdf|'));
    const order = s.shown.map((id) => id.split('|')[0]);
    // The second may be overtaken by the third while it loads, never after.
    assert.ok(['first.pdf,second.pdf,third.pdf', 'first.pdf,third.pdf'].includes(order.join()), order.join());
  } finally {
    await host.close();
  }
});

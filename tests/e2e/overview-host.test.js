// The page overview in the real program: O on a long book (the Octave
// manual) shows the pages as pictures, the keys walk the mark to page 500
// while the reader behind keeps its page and paper, Enter shows that page,
// and the web process gives the pictures' memory back when the overview
// closes; a one-page document (on night paper) and a 10,000-page one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, eventually, ARTIFACTS } from '../support/host-driver.js';
import { treeMemory } from '../support/process-tree.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { ROW_HEIGHT, MAX_LIVE_THUMBS } from '../../web/overview/overview-rules.js';

const OCTAVE = '/usr/share/doc/octave/octave.pdf';
const KEY = {
  enter: '\uE007', escape: '\uE00C', pageDown: '\uE00F', end: '\uE010', home: '\uE011',
  left: '\uE012', right: '\uE014', down: '\uE015',
};
const MIB = 1024;

let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'driftleaf-overview-')); });
after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// The web process's proportional set size, in KiB.
function webMemory(host) {
  const web = treeMemory(host.pid).processes.filter((p) => p.name.startsWith('WebKitWebProces'));
  assert.ok(web.length > 0, 'the web process is found');
  return web.reduce((sum, p) => sum + p.pss, 0);
}

// What the web process may hold more after the overview closed than before
// it opened (the reader's own new views, the engine's and the web view's
// caches, memory the web view keeps for reuse): measured at 60 to 105 MiB
// on octave.pdf. An overview that kept its engine document would leave
// 170 MiB more.
const LEFT_AFTER_CLOSE = 128 * MIB;

// Waits until the web process holds less than `limit` KiB; its last reading.
async function settledBelow(host, limit) {
  let last = 0;
  await eventually(() => {
    last = webMemory(host);
    return last < limit;
  }, 30000, () => `the web process to give memory back: ${(last / MIB).toFixed(1)} MiB, limit ${(limit / MIB).toFixed(1)} MiB`);
  return last;
}

// The overview as the page shows it.
function overview(host) {
  return host.run(async (rowHeight) => {
    const { state } = await import('./core/state.js');
    const list = document.getElementById('overviewList');
    const cells = [...list.querySelectorAll('[role="option"]')];
    const marked = list.querySelector('[aria-selected="true"]');
    const box = list.getBoundingClientRect();
    const onScreen = cells.filter((c) => {
      const r = c.getBoundingClientRect();
      return r.bottom > box.top + 1 && r.top < box.bottom - 1;
    });
    const firstTop = cells[0]?.style.top;
    return {
      open: !document.getElementById('overviewBox').classList.contains('closed'),
      mark: marked ? Number(marked.dataset.page) : null,
      markLabel: marked?.getAttribute('aria-label') ?? null,
      active: list.getAttribute('aria-activedescendant'),
      role: list.getAttribute('role'),
      focused: document.activeElement === list,
      cells: cells.length,
      columns: cells.filter((c) => c.style.top === firstTop).length,
      pageRows: Math.max(1, Math.floor(list.clientHeight / rowHeight)),
      canvases: document.querySelectorAll('#overviewList canvas').length,
      allDrawn: onScreen.length > 0 && onScreen.every((c) => c.querySelector('canvas')?.width > 0),
      readerPage: state.currentPage,
      paper: document.documentElement.dataset.paper,
    };
  }, ROW_HEIGHT);
}

// Waits until the overview satisfies `check`, and returns it.
function overviewWhen(host, check, what, ms = 30000) {
  return eventually(async () => {
    const o = await overview(host);
    return check(o) ? o : null;
  }, ms, what);
}

// Presses `key` and waits until the mark has moved and the pictures on
// screen are drawn.
async function move(host, key, from) {
  await host.pressKey(key);
  return overviewWhen(host, (o) => o.mark !== from && o.allDrawn, `the mark to move from ${from} and its pictures`);
}

// Waits until the reader shows `page` with no render of its own running
// and, with `neighbours`, a page next to it drawn ahead.
function readerShows(host, page, { neighbours = true } = {}) {
  return eventually(() => host.run(async (p, n) => {
    const { state } = await import('./core/state.js');
    const { readerRendersRunning, renderCache } = await import('./view/render.js');
    return state.currentPage === p && !state.animating && readerRendersRunning() === 0
      && !!document.querySelector('#pageHost canvas.base')
      && (!n || renderCache.keys().some((k) => k === p - 1 || k === p + 1));
  }, page, neighbours), 30000, `the reader to show page ${page}`);
}

test('octave.pdf: O, End, Home and Page Down to page 500, Enter; the pictures are released on close', {
  skip: !existsSync(OCTAVE) && `${OCTAVE} is not installed (Debian's octave-doc)`,
}, async (t) => {
  const host = await startHost({ args: [OCTAVE] });
  try {
    await documentsShown(host);
    await readerShows(host, 1);
    const numPages = await host.run(async () => (await import('./core/state.js')).state.pdfDoc.numPages);
    assert.ok(numPages > 500, `the manual has ${numPages} pages`);
    const before = webMemory(host);

    await host.pressKey('o');
    let o = await overviewWhen(host, (v) => v.open && v.allDrawn, 'the overview and its first pictures');
    assert.deepEqual([o.mark, o.markLabel, o.active, o.role, o.focused], [1, 'Page 1', 'overviewPage1', 'listbox', true]);
    const opened = await host.run(() => performance.getEntriesByName('overview-opened').length);
    assert.equal(opened, 1);
    // Only the rows in reach are built, whatever the length of the book.
    assert.ok(o.cells <= o.columns * (o.pageRows + 3), `${o.cells} cells`);

    // The reader's keys do nothing behind the overview.
    await host.pressKey('n');
    o = await move(host, KEY.end, 1);
    assert.deepEqual([o.mark, o.paper, o.readerPage], [numPages, 'day', 1]);
    o = await move(host, KEY.home, numPages);
    assert.equal(o.mark, 1);
    const step = o.columns * o.pageRows;
    while (o.mark + step <= 500) o = await move(host, KEY.pageDown, o.mark);
    while (o.mark + o.columns <= 500) o = await move(host, KEY.down, o.mark);
    while (o.mark < 500) o = await move(host, KEY.right, o.mark);
    assert.deepEqual([o.mark, o.markLabel, o.readerPage], [500, 'Page 500', 1]);
    assert.ok(o.canvases <= MAX_LIVE_THUMBS);
    const open = webMemory(host);
    await host.screenshot(join(ARTIFACTS, 'overview-octave.png'));

    await host.pressKey(KEY.enter);
    await readerShows(host, 500);
    o = await overview(host);
    assert.deepEqual([o.open, o.cells, o.canvases], [false, 0, 0]);
    assert.equal(await host.run(() => document.getElementById('pageIndicator').textContent), `500 / ${numPages}`);
    // Some 500 pictures were drawn on the way, from an engine document that
    // held some 170 MiB by the end. The reader's own view of page 500 and
    // its neighbours are new since `before`, and the web view returns freed
    // memory over a few seconds.
    const closed = await settledBelow(host, before + LEFT_AFTER_CLOSE);
    t.diagnostic(`web process PSS: before ${(before / MIB).toFixed(1)} MiB, open ${(open / MIB).toFixed(1)} MiB, after close ${(closed / MIB).toFixed(1)} MiB`);
  } finally {
    await host.close();
  }
});

// A PDF of `pages` tinted, numbered pages (a large band of white on each).
function tintedBook(name, pages) {
  const path = join(dir, name);
  writeFileSync(path, buildPdf({ look: 'tinted', pages, width: 300, height: 400 }));
  return path;
}

// The screenshot's pixel at (x, y): [r, g, b].
function pixelAt(file, x, y) {
  const out = execFileSync('convert', [file, '-crop', `1x1+${Math.round(x)}+${Math.round(y)}`, '-depth', '8', 'rgb:-']);
  return [out[0], out[1], out[2]];
}

test('a one-page document on night paper: one dark picture, keys that go nowhere, O closes', async () => {
  const host = await startHost({ args: [tintedBook('one.pdf', 1)] });
  try {
    await documentsShown(host);
    await readerShows(host, 1, { neighbours: false });
    await host.pressKey('n');
    await host.pressKey('n');
    await eventually(() => host.run(() => document.documentElement.dataset.paper === 'night'), 10000);
    await host.pressKey('o');
    let o = await overviewWhen(host, (v) => v.open && v.allDrawn, 'the one picture');
    assert.deepEqual([o.cells, o.mark, o.canvases], [1, 1, 1]);
    // Each key's release, seen after it has been handled, tells that it was.
    await host.run(() => {
      window.keysReleased = 0;
      window.addEventListener('keyup', () => { window.keysReleased += 1; }, true);
    });
    for (const key of [KEY.right, KEY.down, KEY.end, KEY.pageDown]) await host.pressKey(key);
    await eventually(() => host.run(() => window.keysReleased >= 4), 5000, 'the four keys');
    o = await overview(host);
    assert.deepEqual([o.open, o.mark], [true, 1]);
    // The page's white middle is drawn in the night paper's dark.
    const spot = await host.run(() => {
      const r = document.querySelector('#overviewList canvas').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height * 0.8 };
    });
    const shot = await host.screenshot(join(ARTIFACTS, 'overview-night.png'));
    const [r, g, b] = pixelAt(shot, spot.x, spot.y);
    assert.ok(0.2126 * r + 0.7152 * g + 0.0722 * b < 80, `the picture is dark at night: ${[r, g, b]}`);
    await host.pressKey('o');
    o = await overviewWhen(host, (v) => !v.open, 'O to close the overview', 5000);
    assert.deepEqual([o.cells, o.canvases, o.readerPage], [0, 0, 1]);
  } finally {
    await host.close();
  }
});

test('a 10,000-page document: the overview opens at once with a few dozen cells, End and Enter reach the last page', async (t) => {
  const host = await startHost({ args: [tintedBook('long.pdf', 10000)] });
  try {
    await documentsShown(host);
    await readerShows(host, 1);
    const before = webMemory(host);
    await host.pressKey('o');
    let o = await overviewWhen(host, (v) => v.open && v.allDrawn, 'the overview and its first pictures');
    assert.ok(o.cells <= o.columns * (o.pageRows + 3), `${o.cells} cells`);
    o = await move(host, KEY.end, o.mark);
    assert.equal(o.mark, 10000);
    assert.ok(o.cells <= o.columns * (o.pageRows + 3), `${o.cells} cells at the end`);
    o = await move(host, KEY.left, o.mark);
    o = await move(host, KEY.right, o.mark);
    await host.pressKey(KEY.enter);
    await readerShows(host, 10000);
    o = await overview(host);
    assert.deepEqual([o.open, o.cells, o.canvases], [false, 0, 0]);
    const closed = await settledBelow(host, before + LEFT_AFTER_CLOSE);
    t.diagnostic(`10,000 pages: web process PSS before ${(before / MIB).toFixed(1)} MiB, after close ${(closed / MIB).toFixed(1)} MiB`);
  } finally {
    await host.close();
  }
});

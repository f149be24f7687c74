// The text over the shown pages in the real page (headless Chromium): it lies
// on the drawn glyphs at zoom levels, in spreads, zones and the turned
// interface, exists only for the pages on screen, and serves the search:
// a document without text, a search while pages turn, and a new document in
// the middle of a search.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { openBytes, waitShown } from '../support/reader-page.js';
import { textBook, PAGE_W, PAGE_H } from '../support/pdf-text-book.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

async function reader() {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: 1100, height: 800 });
  return r;
}

const act = (page, name, arg) => page.evaluate(async ([n, a]) => {
  (await import('./core/actions.js')).runAction(n, a);
}, [name, arg]);

// The overlays on screen, each with the "Page N" title's place inside it in
// PDF units (from the overlay's own size), and whether the overlay lies on
// its part of the picture.
function overlays(page) {
  return page.evaluate(() => {
    const host = document.getElementById('pageHost');
    const canvas = host.querySelector('canvas.page-layer.base');
    return [...host.querySelectorAll('.page-overlay')].map((o) => {
      const scale = parseFloat(o.style.getPropertyValue('--total-scale-factor'));
      const title = [...o.querySelectorAll('.textLayer span')].find((s) => /^Page \d+$/.test(s.textContent));
      const frame = o.parentElement;
      const c = frame === host ? { left: 0, top: 0 } : { left: canvas.offsetLeft, top: 0 };
      return {
        page: Number(o.dataset.page),
        left: title && title.offsetLeft / scale,
        top: title && title.offsetTop / scale,
        overlayLeft: o.offsetLeft - c.left,
        width: o.offsetWidth,
        canvasWidth: canvas.offsetWidth,
        scale,
        inZone: frame !== host,
        text: title?.textContent,
      };
    });
  });
}

// Waits until the overlays show exactly `pages` (and, for a zone, sit in it).
function waitOverlays(page, pages, zone = false) {
  return page.waitForFunction(([want, z]) => {
    const shown = [...document.querySelectorAll('#pageHost .page-overlay')];
    const ready = shown.every((o) => o.querySelector('.textLayer span'));
    return ready && JSON.stringify(shown.map((o) => Number(o.dataset.page))) === JSON.stringify(want)
      && shown.every((o) => !!o.closest('.part-zoom-wrap') === z);
  }, [pages, zone], { timeout: 15000 });
}

// "Page N" is drawn at x = 60 with its baseline 90 below the top of a
// 612 x 792 page, 36 units high.
function assertOnGlyphs(list, label) {
  for (const o of list) {
    assert.equal(o.text, `Page ${o.page}`, label);
    assert.ok(Math.abs(o.left - 60) < 1.5, `${label}: page ${o.page} left ${o.left}`);
    assert.ok(o.top > 90 - 36 - 4 && o.top < 90 - 20, `${label}: page ${o.page} top ${o.top}`);
  }
}

test('the text lies on the glyphs at every zoom, spread, zone and rotation, for the pages on screen only', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'six.pdf', buildPdf({ pages: 6 }));
    await waitShown(r.page);
    await waitOverlays(r.page, [1]);
    let list = await overlays(r.page);
    assertOnGlyphs(list, 'fitted');
    assert.ok(Math.abs(list[0].width - list[0].canvasWidth) <= 1, 'the overlay is the picture\'s size');

    await act(r.page, 'setZoom', 1.5);
    await r.page.waitForFunction((s0) => parseFloat(document.querySelector('.page-overlay')?.style.getPropertyValue('--total-scale-factor')) > 1.4 * s0, list[0].scale, { timeout: 15000 });
    await waitOverlays(r.page, [1]);
    assertOnGlyphs(await overlays(r.page), 'zoom 150 %');
    await act(r.page, 'setZoom', 1);

    await r.page.keyboard.press('ArrowRight');
    await waitOverlays(r.page, [2]);
    await act(r.page, 'togglePartZoom', 'top');
    await waitOverlays(r.page, [2], true);
    list = await overlays(r.page);
    assertOnGlyphs(list, 'zone');
    assert.ok(list[0].scale > 1.5, 'the zone draws larger');
    await r.page.keyboard.press('Escape');
    await waitOverlays(r.page, [2]);

    await r.page.keyboard.press('d');
    await waitOverlays(r.page, [2, 3]);
    list = await overlays(r.page);
    assertOnGlyphs(list, 'spread');
    assert.equal(list[0].overlayLeft, 0);
    assert.ok(Math.abs(list[1].overlayLeft - list[0].width) <= 1, 'the right page starts where the left one ends');
    await r.page.keyboard.press('ArrowRight');
    await waitOverlays(r.page, [4, 5]);
    assert.equal(await r.page.evaluate(() => document.querySelectorAll('.page-overlay').length), 2, 'only the pages on screen');
    await r.page.keyboard.press('d');
    await waitOverlays(r.page, [4]);

    await r.page.keyboard.press('r');
    await waitOverlays(r.page, [4]);
    assertOnGlyphs(await overlays(r.page), 'turned interface');
    // On screen, the title's text box lies inside the drawn page (once the
    // turned interface has been fitted again).
    await r.page.waitForFunction(() => {
      const span = [...document.querySelectorAll('.textLayer span')].find((s) => s.textContent === 'Page 4')?.getBoundingClientRect();
      const c = document.querySelector('#pageHost canvas.base')?.getBoundingClientRect();
      return span && c && span.left >= c.left && span.right <= c.right && span.top >= c.top && span.bottom <= c.bottom;
    }, null, { timeout: 15000 });
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// A jump right after a turn (End once it has ended) shows its own text; the
// turn's wait for its text must not take that down and build it again, for a
// click meant for a link would find none in between.
test('a view shown right after a turn keeps its text and links up', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'six.pdf', buildPdf({ pages: 6 }));
    await waitShown(r.page);
    await waitOverlays(r.page, [1]);
    await r.page.evaluate(async () => {
      const { on } = await import('./core/events.js');
      const { showPage } = await import('./view/page-view.js');
      window.textEvents = [];
      for (const name of ['page-text-shown', 'page-text-cleared']) on(name, () => window.textEvents.push(name));
      const off = on('turn-finished', () => {
        off();
        window.textEvents.push('turn-finished');
        showPage(6);
      });
    });
    await r.page.keyboard.press('ArrowRight');
    await waitOverlays(r.page, [6]);
    // Later than the turn's own wait would end: a timer of that length set
    // now, then the page idle.
    await r.page.evaluate(() => new Promise((resolve) => {
      setTimeout(() => requestIdleCallback(resolve, { timeout: 1000 }), 400);
    }));
    const events = await r.page.evaluate(() => window.textEvents);
    assert.deepEqual(events.slice(events.indexOf('turn-finished')), ['turn-finished', 'page-text-shown'], JSON.stringify(events));
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

const countText = (page) => page.evaluate(() => document.getElementById('findCount').textContent);

// Waits until the reader's document is the only engine document alive.
async function onlyReaderDocument(page) {
  await page.waitForFunction(async () => (await import('./core/engine.js')).liveDocumentCount() === 1, null, { timeout: 15000 });
}

async function search(page, query) {
  await page.keyboard.press('Control+f');
  await page.fill('#findInput', query);
}

test('search: no text, turning meanwhile, and a new document in the middle of it', async () => {
  const r = await reader();
  try {
    // Scanned pages only: no text to search.
    await openBytes(r.page, 'scan.pdf', buildPdf({ pages: 2, look: 'scan', scan: { width: 40, height: 50 } }));
    await waitShown(r.page);
    await search(r.page, 'anything');
    await r.page.waitForFunction(() => document.getElementById('findCount').textContent === 'No text in this document', null, { timeout: 15000 });

    // A long document: pages turn while the search reads them, and it still
    // counts every page.
    await openBytes(r.page, 'long.pdf', buildPdf({ pages: 60 }));
    await waitShown(r.page, 2);
    assert.equal(await r.page.evaluate(() => document.getElementById('findBox').classList.contains('closed')), true, 'a new document closes the field');
    await search(r.page, 'liquor');
    await r.page.locator('#stage').focus();
    await r.page.evaluate(async () => {
      window.__turns = 0;
      (await import('./core/events.js')).on('turn-finished', () => { window.__turns += 1; });
    });
    for (let i = 1; i <= 3; i++) {
      await r.page.keyboard.press('ArrowRight');
      await r.page.waitForFunction((n) => window.__turns >= n, i, { timeout: 15000 });
    }
    await r.page.waitForFunction(() => / of 60$/.test(document.getElementById('findCount').textContent), null, { timeout: 30000 });
    // Every page read: the search's own engine documents are ended, only the
    // reader's is left.
    await onlyReaderDocument(r.page);

    // Closed mid-search: the reading stops and its documents end.
    await openBytes(r.page, 'long-c.pdf', buildPdf({ pages: 800, title: 'Third' }));
    await waitShown(r.page, 3);
    await search(r.page, 'liquor');
    await r.page.waitForFunction(async () => (await import('./core/engine.js')).liveDocumentCount() > 1, null, { timeout: 15000 });
    await r.page.keyboard.press('Escape');
    await onlyReaderDocument(r.page);

    // Mid-search, another document: the old search ends and the new one
    // counts its own pages.
    await openBytes(r.page, 'long-b.pdf', buildPdf({ pages: 40, title: 'Second' }));
    await r.page.locator('#stage').focus();
    await search(r.page, 'liquor');
    await openBytes(r.page, 'short.pdf', buildPdf({ pages: 3 }));
    await waitShown(r.page, 5);
    assert.equal(await countText(r.page), '');
    await onlyReaderDocument(r.page);
    await search(r.page, 'liquor');
    await r.page.waitForFunction(() => / of 3$/.test(document.getElementById('findCount').textContent), null, { timeout: 15000 });
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('the page a match turns to lays out the text the search read, without asking the engine again', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'needle.pdf', textBook([['Alpha'], ['Beta'], ['Gamma', 'A needle in the hay'], ['Delta']]));
    await waitShown(r.page);
    // Counts the engine's text requests by page from here on.
    await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const proto = Object.getPrototypeOf(await state.pdfDoc.getPage(1));
      const stream = proto.streamTextContent;
      window.__textAsked = {};
      proto.streamTextContent = function (...args) {
        window.__textAsked[this.pageNumber] = (window.__textAsked[this.pageNumber] ?? 0) + 1;
        return stream.apply(this, args);
      };
    });
    await search(r.page, 'needle');
    await r.page.keyboard.press('Enter');
    await r.page.waitForFunction(() => document.querySelector('.page-overlay[data-page="3"] .highlight.selected')?.textContent === 'needle', null, { timeout: 15000 });
    assert.equal(await r.page.evaluate(() => window.__textAsked[3]), 1);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a link turns to its page; the mouse\'s back and forward buttons step through the history', async () => {
  const r = await reader();
  try {
    await openBytes(r.page, 'linked.pdf', textBook([
      [{ text: 'Go to the third page', link: { page: 3 } }], ['Two'], ['Three'],
    ]));
    await waitShown(r.page);
    const page = () => r.page.evaluate(async () => (await import('./core/state.js')).state.currentPage);
    await r.page.waitForSelector('.doc-link', { timeout: 15000 });
    await r.page.click('.doc-link');
    await r.page.waitForFunction(async () => (await import('./core/state.js')).state.currentPage === 3, null, { timeout: 15000 });
    const button = (b) => r.page.evaluate((n) => window.dispatchEvent(new MouseEvent('mouseup', { button: n })), b);
    await button(3);
    await r.page.waitForFunction(async () => (await import('./core/state.js')).state.currentPage === 1, null, { timeout: 15000 });
    await button(4);
    await r.page.waitForFunction(async () => (await import('./core/state.js')).state.currentPage === 3, null, { timeout: 15000 });
    assert.equal(await page(), 3);
    assert.equal(await r.page.evaluate(() => !!document.querySelector('.part-zoom-wrap')), false, 'the link click did not zoom');
  } finally {
    await r.close();
  }
});

// The links lie over a page a moment after its picture; a click on one that
// comes sooner follows it rather than showing a third of the page.
test('a click on a link before the links are up waits for them and follows it', async () => {
  const r = await reader();
  try {
    const pdf = textBook([[{ text: 'Go to the third page', link: { page: 3 } }], ['Two'], ['Three']]);
    // Clicks the link's place (its line's middle) as soon as the document shows.
    await r.page.evaluate(async ([w, h]) => {
      const { on } = await import('./core/events.js');
      const off = on('document-opened', () => {
        off();
        const box = document.querySelector('#pageHost canvas.base').getBoundingClientRect();
        const k = box.width / w;
        const x = box.left + 110 * k;
        const y = box.top + (h - 725) * k;
        const target = document.elementFromPoint(x, y);
        window.clickedLinkFirst = !!target.closest('.doc-link');
        for (const type of ['mousedown', 'mouseup', 'click']) {
          target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, button: 0, clientX: x, clientY: y }));
        }
      });
    }, [PAGE_W, PAGE_H]);
    await openBytes(r.page, 'linked.pdf', pdf);
    await r.page.waitForFunction(async () => (await import('./core/state.js')).state.currentPage === 3, null, { timeout: 15000 });
    assert.equal(await r.page.evaluate(() => window.clickedLinkFirst), false, 'the click came before the links');
    assert.equal(await r.page.evaluate(() => !!document.querySelector('.part-zoom-wrap')), false, 'no third of the page shown');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a page\'s text reaches its layer in batches, a new task only after a full batch, whole, in order, with its styles', async () => {
  const r = await reader();
  try {
    const got = await r.page.evaluate(async () => {
      const { textInBatches } = await import('./view/page-text.js');
      const items = (from, n) => Array.from({ length: n }, (_, i) => ({ str: String(from + i) }));
      const read = async (chunks) => {
        const source = new ReadableStream({
          start(c) {
            for (const chunk of chunks) c.enqueue(chunk);
            c.close();
          },
        });
        // A task queued before reading: whether it ran tells which batches
        // waited for a new task.
        let otherTaskRan = false;
        const other = new MessageChannel();
        other.port1.onmessage = () => { otherTaskRan = true; };
        other.port2.postMessage(null);
        const reader = textInBatches(source, 200).getReader();
        const batches = [];
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          batches.push({ n: value.items.length, first: value.items[0].str, styles: Object.keys(value.styles), lang: value.lang, otherTaskRan });
        }
        return batches;
      };
      return {
        large: await read([
          { items: items(0, 450), styles: { f1: { fontFamily: 'serif' } }, lang: 'en' },
          { items: items(450, 10), styles: { f2: { fontFamily: 'monospace' } }, lang: 'en' },
        ]),
        // The engine's usual stream: many small chunks.
        small: await read(Array.from({ length: 25 }, (_, i) => ({ items: items(i * 10, 10), styles: {}, lang: 'en' }))),
      };
    });
    assert.deepEqual(got.large.map((b) => [b.n, b.first, b.styles.join(), b.lang, b.otherTaskRan]), [
      [200, '0', 'f1', 'en', false], [200, '200', 'f1', 'en', true], [50, '400', 'f1', 'en', true], [10, '450', 'f2', 'en', true],
    ]);
    assert.deepEqual(got.small.map((b) => b.first), Array.from({ length: 25 }, (_, i) => String(i * 10)));
    assert.deepEqual(got.small.map((b) => b.otherTaskRan), Array.from({ length: 25 }, (_, i) => i >= 20),
      'the first 200 pieces come in one task, the rest after a new one');
  } finally {
    await r.close();
  }
});

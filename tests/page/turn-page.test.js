// Page turns in the real page (headless Chromium): the held request, both
// animation styles, refusals at the ends, the duration and the style switch,
// and no page drawn in the background while a turn runs.
// The text laid over a page (.page-overlay) is no view layer: the layers below leave it out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { openBook, waitIdle, pageTint } from '../support/pdf-pages.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

async function reader(opts) {
  const r = await openReader(harness, opts);
  await r.page.setViewportSize({ width: 1100, height: 800 });
  return r;
}

// Shows page `start` directly with the given turn style and resets the
// indicator, then records every value currentPage takes while `requests`
// are made back to back (as from a held key).
async function turnSequence(page, { style, start, requests }) {
  await page.evaluate(async ([s, p]) => {
    const { store } = await import('./core/store.js');
    const { showPage } = await import('./view/page-view.js');
    store.data.settings.turnStyle = s;
    await showPage(p);
    document.getElementById('pageIndicator').classList.add('fade-out');
  }, [style, start]);
  await page.evaluate(async (dirs) => {
    const { state } = await import('./core/state.js');
    const { turnPage } = await import('./view/turn.js');
    const seen = [state.currentPage];
    window.__seen = seen;
    window.__indicatorShown = false;
    const indicator = document.getElementById('pageIndicator');
    const watch = () => {
      if (seen[seen.length - 1] !== state.currentPage) seen.push(state.currentPage);
      // Seen on any frame: on a slow machine the turns can outlast its 2.5 s.
      if (!indicator.classList.contains('fade-out')) window.__indicatorShown = true;
      window.__watch = requestAnimationFrame(watch);
    };
    watch();
    window.__before = document.querySelector('#pageHost canvas.base');
    for (const d of dirs) turnPage(d);
  }, requests);
  await waitIdle(page);
  return page.evaluate(async () => {
    cancelAnimationFrame(window.__watch);
    const { state } = await import('./core/state.js');
    const host = document.getElementById('pageHost');
    return {
      seen: window.__seen.concat(window.__seen.at(-1) === state.currentPage ? [] : [state.currentPage]),
      indicatorShown: window.__indicatorShown || !document.getElementById('pageIndicator').classList.contains('fade-out'),
      sameView: host.querySelector('canvas.base') === window.__before,
      layers: [...host.children].filter((c) => !c.classList.contains('page-overlay')).map((c) => c.className),
    };
  });
}

test('held turn requests: the latest wins and at most one is held', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 5 });
    const cases = [
      // three more forward requests during one turn: two turns in all
      { start: 1, requests: [1, 1, 1, 1], seen: [1, 2, 3] },
      // forward then back during one turn: that turn, then one back
      { start: 2, requests: [1, 1, -1], seen: [2, 3, 2] },
      // past either end: the indicator flashes, nothing else changes
      { start: 5, requests: [1], seen: [5], refused: true },
      { start: 1, requests: [-1], seen: [1], refused: true },
      // a held request that would pass the end is refused after the turn
      { start: 4, requests: [1, 1], seen: [4, 5] },
    ];
    for (const style of ['slide', 'curl']) {
      for (const c of cases) {
        const got = await turnSequence(r.page, { style, ...c });
        const label = `${style} from ${c.start} with ${c.requests}`;
        assert.deepEqual(got.seen, c.seen, label);
        assert.equal(got.indicatorShown, true, `${label}: indicator`);
        if (c.refused) assert.ok(got.sameView, `${label}: view kept`);
        assert.deepEqual(got.layers, ['page-layer base'], `${label}: one static view at rest`);
      }
    }
    // the progress entry holds the page turned to
    const progress = await r.page.evaluate(async () => {
      const { store } = await import('./core/store.js');
      const { state } = await import('./core/state.js');
      return [store.data.progress[state.docId].page, state.currentPage];
    });
    assert.equal(progress[0], progress[1]);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('no page is drawn while a turn runs: the neighbours wait for the last held turn to end', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 8 });
    for (const style of ['slide', 'curl']) {
      const drawn = await r.page.evaluate(async (s) => {
        const { store } = await import('./core/store.js');
        const { state } = await import('./core/state.js');
        const { on } = await import('./core/events.js');
        const { showPage } = await import('./view/page-view.js');
        const { turnPage } = await import('./view/turn.js');
        const { invalidateRenders } = await import('./view/render.js');
        store.data.settings.turnStyle = s;
        invalidateRenders(); // every page drawn anew
        await showPage(2);
        await new Promise((resolve) => { setTimeout(resolve, 300); }); // neighbours 3 and 1 drawn
        // When each turn ran; an observer hears of a mark later, so a mark's
        // own time tells whether a turn was running when it was made.
        const turns = [];
        const offs = [
          on('turn-started', () => { turns.push({ from: performance.now(), to: Infinity }); }),
          on('turn-finished', () => { turns.at(-1).to = performance.now(); }),
        ];
        const duringTurn = (t) => turns.some(({ from, to }) => t > from && t < to);
        const marks = [];
        const observer = new PerformanceObserver((list) => {
          for (const m of list.getEntriesByName('page-rendered')) marks.push({ page: m.detail, at: m.startTime });
        });
        observer.observe({ entryTypes: ['mark'] });
        document.documentElement.style.setProperty('--turn-ms', '400ms');
        // Two turns back to back, as from a held key: 2 → 3 → 4.
        turnPage(1);
        turnPage(1);
        // The last view's neighbours are drawn once it has ended: 5 is the proof.
        const t0 = performance.now();
        await new Promise((resolve, reject) => {
          const poll = () => {
            if (!state.animating && marks.some((m) => m.page === 5)) resolve();
            else if (performance.now() - t0 > 10000) reject(new Error('page 5 never drawn'));
            else setTimeout(poll, 20);
          };
          poll();
        });
        observer.disconnect();
        offs.forEach((off) => off());
        document.documentElement.style.removeProperty('--turn-ms');
        return { page: state.currentPage, marks: marks.map(({ page, at }) => ({ page, turning: duringTurn(at) })) };
      }, style);
      assert.equal(drawn.page, 4, style);
      assert.deepEqual(drawn.marks.filter((m) => m.turning), [], `${style}: pages drawn during a turn`);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// Colour of the view's left border strip, read from what is on screen.
async function borderColour(page, selector) {
  return page.evaluate((sel) => {
    const c = document.querySelector(sel);
    const d = c.getContext('2d').getImageData(4, Math.floor(c.height / 2), 1, 1).data;
    return [d[0], d[1], d[2]];
  }, selector);
}

const near = (rgb, tint) => rgb.every((v, i) => Math.abs(v - tint[i] * 255) < 12);

test('slide: the new view enters from the turn side while the old one leaves', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 3 });
    for (const [dir, enter, exit] of [[1, 'turn-enter-next', 'turn-exit-next'], [-1, 'turn-enter-prev', 'turn-exit-prev']]) {
      const mid = await r.page.evaluate(async (d) => {
        const { turnPage } = await import('./view/turn.js');
        const { state } = await import('./core/state.js');
        const before = state.currentPage;
        document.documentElement.style.setProperty('--turn-ms', '2000ms');
        turnPage(d);
        await new Promise((resolve) => { const poll = () => (state.currentPage !== before ? resolve() : setTimeout(poll, 5)); poll(); });
        document.documentElement.style.removeProperty('--turn-ms');
        return [...document.getElementById('pageHost').children].filter((c) => !c.classList.contains('page-overlay')).map((c) => c.className);
      }, dir);
      assert.deepEqual(mid, [`page-layer turn-active ${exit}`, `page-layer ${enter} turn-active turn-to-center`], `dir ${dir}`);
      await waitIdle(r.page);
    }
    assert.ok(near(await borderColour(r.page, '#pageHost canvas.base'), pageTint(1)));
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('curl: works on snapshots and ends on a copy of the new view', async () => {
  const r = await reader({ storage: { 'tamsel:store': JSON.stringify({ settings: { turnStyle: 'curl' } }) } });
  try {
    await openBook(r.page, { pages: 3 });
    for (const [dir, lowerPage, finalPage] of [[1, 2, 2], [-1, 2, 1]]) {
      const mid = await r.page.evaluate(async (d) => {
        const { turnPage } = await import('./view/turn.js');
        // long enough to look at the overlay on a busy machine
        document.documentElement.style.setProperty('--turn-ms', '2000ms');
        turnPage(d);
        const host = document.getElementById('pageHost');
        await new Promise((resolve) => { const poll = () => (host.querySelector('.curl-layer') ? resolve() : requestAnimationFrame(poll)); poll(); });
        // two frames in, the overlay has been drawn on
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        document.documentElement.style.removeProperty('--turn-ms');
        const overlay = host.querySelector('.curl-layer');
        const lower = host.querySelector('canvas.base');
        window.curlLayersSeen = [overlay, lower];
        const px = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height).data;
        let painted = 0;
        for (let i = 3; i < px.length; i += 4 * 97) if (px[i] > 0) painted += 1;
        return {
          layers: [...host.children].filter((c) => !c.classList.contains('page-overlay')).map((c) => c.className),
          sizes: [overlay.width === lower.width, overlay.style.width === lower.style.width],
          painted: painted > 0,
        };
      }, dir);
      assert.deepEqual(mid.layers, ['page-layer base', 'curl-layer'], `dir ${dir}`);
      assert.deepEqual(mid.sizes, [true, true]);
      assert.ok(mid.painted, 'the overlay is drawn on');
      assert.ok(near(await borderColour(r.page, '#pageHost canvas.base'), pageTint(lowerPage)), `lower view, dir ${dir}`);
      await waitIdle(r.page);
      const end = await r.page.evaluate(async () => {
        const { renderCache } = await import('./view/render.js');
        const { state } = await import('./core/state.js');
        const host = document.getElementById('pageHost');
        const shown = host.querySelector('canvas.base');
        const cached = [...renderCache.entries.values()].some((e) => e.canvas === shown);
        // What left the page gave its pixels back at once.
        const kept = window.curlLayersSeen.filter((c) => !c.isConnected && c.width * c.height > 0).length;
        return { layers: [...host.children].filter((c) => !c.classList.contains('page-overlay')).map((c) => c.className), cached, page: state.currentPage, hostW: host.style.width === shown.style.width, kept };
      });
      assert.equal(end.kept, 0, `canvases gone from the page keep no pixels, dir ${dir}`);
      assert.deepEqual(end.layers, ['page-layer base']);
      assert.equal(end.page, finalPage);
      assert.equal(end.cached, false, 'the mounted view is a copy; the cache keeps its canvas');
      assert.ok(end.hostW);
      assert.ok(near(await borderColour(r.page, '#pageHost canvas.base'), pageTint(finalPage)), `final view, dir ${dir}`);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a turn begun in part zoom ends on the full neighbouring page; a refused one keeps the part', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 2 });
    // Puts the view into the part state as part zoom mounts it.
    const enterPart = () => r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const host = document.getElementById('pageHost');
      const base = host.querySelector('canvas.base');
      state.partZoom = 'top';
      state.partZoomBaseCanvas = base;
      const wrap = document.createElement('div');
      wrap.className = 'part-zoom-wrap';
      const section = document.createElement('canvas');
      section.className = 'page-layer base';
      section.width = 300; section.height = 100;
      section.style.width = '300px'; section.style.height = '100px';
      wrap.append(section);
      host.classList.add('part-top');
      host.style.overflow = 'hidden';
      host.replaceChildren(wrap);
    });
    const turn = (d) => r.page.evaluate(async (dir) => {
      const { turnPage } = await import('./view/turn.js');
      await turnPage(dir);
    }, d);
    const hostState = () => r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const host = document.getElementById('pageHost');
      return { part: state.partZoom, hostClass: host.className, overflow: host.style.overflow, wraps: host.querySelectorAll('.part-zoom-wrap').length, page: state.currentPage };
    });
    await enterPart();
    await turn(-1); // refused at page 1
    assert.deepEqual(await hostState(), { part: 'top', hostClass: 'part-top', overflow: 'hidden', wraps: 1, page: 1 });
    await turn(1);
    await waitIdle(r.page);
    assert.deepEqual(await hostState(), { part: null, hostClass: '', overflow: '', wraps: 0, page: 2 });
    assert.ok(near(await borderColour(r.page, '#pageHost canvas.base'), pageTint(2)));
  } finally {
    await r.close();
  }
});

test('duration from --turn-ms; the style switch stores, labels and announces', async () => {
  const r = await reader();
  try {
    const durations = await r.page.evaluate(async () => {
      const { turnDurationMs } = await import('./view/turn.js');
      const root = document.documentElement;
      const out = [turnDurationMs()];
      for (const v of ['120ms', '45.5ms', 'fast', 'initial']) {
        root.style.setProperty('--turn-ms', v);
        out.push(turnDurationMs());
      }
      root.style.removeProperty('--turn-ms');
      return out;
    });
    assert.deepEqual(durations, [300, 120, 45.5, 300, 300]);

    const cases = [
      // stored value before, stored after, button label, toast
      [undefined, 'curl', 'Turn · Curl', 'Switched to curl page turn'],
      ['sideways', 'curl', 'Turn · Curl', 'Switched to curl page turn'],
      ['curl', 'slide', 'Turn · Slide', 'Switched to slide page turn'],
      ['slide', 'curl', 'Turn · Curl', 'Switched to curl page turn'],
    ];
    for (const [before, after, label, toast] of cases) {
      const got = await r.page.evaluate(async (b) => {
        const { store } = await import('./core/store.js');
        const { turnStyle } = await import('./view/turn.js');
        const { applyTurnStyleLabel } = await import('./turn-style/turn-style.js');
        if (b === null) delete store.data.settings.turnStyle; else store.data.settings.turnStyle = b;
        applyTurnStyleLabel();
        const styleBefore = turnStyle();
        document.getElementById('btnTurnStyle').click();
        return {
          styleBefore,
          stored: store.data.settings.turnStyle,
          label: document.getElementById('btnTurnStyle').textContent,
          toast: document.getElementById('toast').textContent,
        };
      }, before ?? null);
      assert.equal(got.styleBefore, before === 'curl' ? 'curl' : 'slide');
      assert.deepEqual([got.stored, got.label, got.toast], [after, label, toast], `from ${before}`);
    }
    // the choice reaches the stored document
    await r.page.waitForTimeout(500);
    const writes = await r.storeWrites();
    assert.equal(JSON.parse(writes.at(-1).text).settings.turnStyle, 'curl');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a turn whose page fails to render keeps the view and the reader usable', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 3 });
    const got = await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      const { invalidateRenders } = await import('./view/render.js');
      const { turnPage } = await import('./view/turn.js');
      // A new generation: a neighbour's drawing still under way is not
      // joined by the turn.
      invalidateRenders();
      const doc = state.pdfDoc;
      const getPage = doc.getPage;
      doc.getPage = (n) => (n === 2 ? Promise.reject(new Error('damaged page')) : getPage.call(doc, n));
      await turnPage(1);
      const afterFailure = [state.currentPage, state.animating];
      doc.getPage = getPage;
      await turnPage(1);
      return { afterFailure, animating: state.animating };
    });
    assert.deepEqual(got.afterFailure, [1, false]);
    await waitIdle(r.page);
    assert.equal(await r.page.evaluate(async () => (await import('./core/state.js')).state.currentPage), 2);
    assert.deepEqual(r.errors, []);
    assert.ok(r.logs.some((l) => l.includes('page turn render failed')));
  } finally {
    await r.close();
  }
});

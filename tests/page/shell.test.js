// The page skeleton as a reader meets it: its state at load, the texts it
// binds, the toast and page indicator timers, and the turned layouts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startHarness, openReader } from '../support/browser.js';

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

// The text of a fading element and whether it is faded out.
const fading = (page, id) => page.evaluate((i) => {
  const el = document.getElementById(i);
  return [el.textContent, el.classList.contains('fade-out')];
}, id);

const catalogue = (id) => JSON.parse(readFileSync(new URL(`../../web/locales/${id}.json`, import.meta.url), 'utf8'));

test('at load the start screen shows, the bar is pinned and everything else is closed', async () => {
  const r = await openReader(h);
  try {
    const state = await r.page.evaluate(() => {
      const $ = (id) => document.getElementById(id);
      const cls = (id) => [...$(id).classList].sort().join(' ');
      return {
        topbar: cls('topbar'),
        startScreen: cls('startScreen'),
        closed: ['recentBox', 'shortcutHints', 'hintOverlay', 'outlinePanel', 'bookmarkPanel', 'jumpBox', 'langRequestBox', 'dropMask']
          .filter((id) => !$(id).classList.contains('closed')),
        faded: ['toast', 'pageIndicator'].filter((id) => !$(id).classList.contains('fade-out')),
        disabled: ['btnBookmarks', 'btnOutline', 'btnJump', 'btnZoomReset'].filter((id) => !$(id).disabled),
        enabled: ['btnOpen', 'btnSpread', 'btnTurnStyle', 'btnRotate', 'btnLangRequest', 'btnSupport'].filter((id) => $(id).disabled),
        monitorHidden: $('btnMonitor').hidden,
        ariaHidden: ['shortcutHints', 'hintOverlay'].map((id) => $(id).getAttribute('aria-hidden')),
        fileInput: [$('fileInput').hidden, $('fileInput').accept, $('viewport').contains($('fileInput'))],
        stageTab: $('stage').tabIndex,
        overlayRows: [...document.querySelectorAll('.hint-overlay-list li')].map((li) => li.querySelector('.hint-keys').textContent),
        startOnTop: document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#startScreen') !== null,
      };
    });
    assert.deepEqual(state, {
      topbar: 'hidden-doc',
      startScreen: '',
      closed: [],
      faded: [],
      disabled: [],
      enabled: [],
      monitorHidden: true,
      ariaHidden: ['true', 'true'],
      fileInput: [true, 'application/pdf,.pdf', false],
      stageTab: -1,
      overlayRows: ['←→', 'B', 'D', 'N', 'R', 'UML', 'Ctrl+G', 'O', 'Ctrl+F', 'F3Shift+F3', 'Alt+←Alt+→', 'Ctrl+1Ctrl+2', 'Ctrl+P', 'F11', 'Esc'],
      startOnTop: true,
    });
    const bar = await r.page.locator('#topbar').boundingBox();
    assert.deepEqual([bar.y, bar.height >= 46], [0, true], 'bar pinned open');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('every key the markup binds exists in the full catalogues', () => {
  const html = readFileSync(new URL('../../web/index.html', import.meta.url), 'utf8');
  const keys = [...html.matchAll(/data-i18n(?:-html|-title)?="([^"]+)"/g)].map((m) => m[1]);
  assert.ok(keys.length > 40);
  for (const id of ['en', 'zh']) {
    const strings = catalogue(id);
    assert.deepEqual(keys.filter((k) => typeof strings[k] !== 'string'), [], id);
  }
});

test('a second toast replaces the first at once and keeps its own full duration', async () => {
  const r = await openReader(h, { clock: true });
  try {
    const toast = () => fading(r.page, 'toast');
    const show = (msg, ms) => r.page.evaluate(async ([m, d]) => (await import('./core/feedback.js')).showToast(m, d), [msg, ms]);

    await show('first');
    assert.deepEqual(await toast(), ['first', false]);
    await r.page.clock.runFor(2000);
    await show('second', 3400);
    assert.deepEqual(await toast(), ['second', false]);
    await r.page.clock.runFor(1000); // the first toast's 2600 ms are long over
    assert.deepEqual(await toast(), ['second', false]);
    await r.page.clock.runFor(2399);
    assert.deepEqual(await toast(), ['second', false]);
    await r.page.clock.runFor(1);
    assert.deepEqual(await toast(), ['second', true]);
  } finally {
    await r.close();
  }
});

test('the page indicator shows the view for 2.5 s, and nothing without a document', async () => {
  const r = await openReader(h, { clock: true });
  try {
    const indicator = () => fading(r.page, 'pageIndicator');
    const show = () => r.page.evaluate(async () => (await import('./view/page-view.js')).showIndicator());

    await show();
    assert.deepEqual(await indicator(), ['', true]);

    await r.page.evaluate(async () => {
      const { state } = await import('./core/state.js');
      state.pdfDoc = { numPages: 120 };
      state.currentPage = 4;
    });
    await show();
    assert.deepEqual(await indicator(), ['4 / 120', false]);
    await r.page.clock.runFor(2000);
    await show();
    await r.page.clock.runFor(2499);
    assert.deepEqual(await indicator(), ['4 / 120', false]);
    await r.page.clock.runFor(1);
    assert.deepEqual(await indicator(), ['4 / 120', true]);
  } finally {
    await r.close();
  }
});

test('turned layouts put the top bar and its reveal strip along the logical top edge', async () => {
  const r = await openReader(h);
  try {
    await r.page.setViewportSize({ width: 1000, height: 600 });
    const cases = [
      // [body class, edge of the window the bar lies along]
      ['', 'top'],
      ['rot90', 'right'],
      ['rot270', 'left'],
    ];
    for (const [cls, edge] of cases) {
      const got = await r.page.evaluate(async (c) => {
        document.body.className = c;
        const bar = document.getElementById('topbar');
        bar.classList.remove('hidden-doc', 'show');
        bar.style.transition = 'none';
        // 4 px inside the window along the logical top edge, mid-way along it.
        const probe = {
          top: [innerWidth / 2, 4],
          right: [innerWidth - 4, innerHeight / 2],
          left: [4, innerHeight / 2],
        };
        const at = (name) => document.elementFromPoint(...probe[name]);
        const hit = at(c === 'rot90' ? 'right' : c === 'rot270' ? 'left' : 'top');
        const hidden = { strip: hit?.closest('#topbar') ? 'topbar' : hit?.id };
        bar.classList.add('show');
        const s = bar.getBoundingClientRect();
        return { hidden, shown: { left: s.left, top: s.top, right: s.right, bottom: s.bottom } };
      }, cls);
      assert.equal(got.hidden.strip, 'topbar', `${cls}: the strip catches the pointer`);
      const { shown } = got;
      if (edge === 'top') assert.deepEqual([shown.top, shown.left, shown.right], [0, 0, 1000], cls);
      if (edge === 'right') assert.deepEqual([Math.round(shown.right), shown.top, shown.bottom], [1000, 0, 600], cls);
      if (edge === 'left') assert.deepEqual([Math.round(shown.left), shown.top, shown.bottom], [0, 0, 600], cls);
    }
  } finally {
    await r.close();
  }
});

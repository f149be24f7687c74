// The input map in the real page (headless Chromium): real key presses,
// clicks and pointer movement.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHarness, openReader } from '../support/browser.js';
import { openBook, waitIdle } from '../support/pdf-pages.js';

const W = 1100;
const H = 800;
let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

async function reader() {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: W, height: H });
  return r;
}

const currentPage = (page) => page.evaluate(async () => (await import('./core/state.js')).state.currentPage);

async function showPage(page, num) {
  await page.evaluate(async (n) => { await (await import('./view/page-view.js')).showPage(n); }, num);
}

const isClosed = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('closed'), id);
const open = (page, id) => page.evaluate((i) => document.getElementById(i).classList.remove('closed'), id);

test('keys turn and jump, except in text fields and with Ctrl, Alt or Meta', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 5 });
    const cases = [
      // focus, key, page after (from page 3)
      ['stage', 'ArrowRight', 4],
      ['stage', 'ArrowDown', 4],
      ['stage', 'PageDown', 4],
      ['stage', 'Shift+ArrowRight', 4],
      ['stage', 'ArrowLeft', 2],
      ['stage', 'ArrowUp', 2],
      ['stage', 'PageUp', 2],
      ['stage', 'Home', 1],
      ['stage', 'End', 5],
      ['stage', 'Control+ArrowRight', 3],
      ['stage', 'Alt+ArrowRight', 3],
      ['stage', 'Meta+ArrowRight', 3],
      ['jumpInput', 'ArrowUp', 3],
      ['jumpInput', 'End', 3],
      ['langRequestInput', 'Home', 3],
      ['langRequestNote', 'ArrowDown', 3],
      ['langSelect', 'ArrowDown', 4],
      ['btnOpen', 'ArrowLeft', 2],
    ];
    for (const [focus, key, want] of cases) {
      await showPage(r.page, 3);
      const box = { jumpInput: 'jumpBox', langRequestInput: 'langRequestBox', langRequestNote: 'langRequestBox' }[focus];
      if (box) await open(r.page, box);
      const selected = await r.page.evaluate((id) => {
        document.getElementById(id).focus();
        return document.getElementById('langSelect').value;
      }, focus);
      await r.page.keyboard.press(key);
      await waitIdle(r.page);
      assert.equal(await currentPage(r.page), want, `${key} in ${focus}`);
      const after = await r.page.evaluate(() => document.getElementById('langSelect').value);
      assert.equal(after, selected, `${key} in ${focus} leaves the language alone`);
      if (box) await r.page.evaluate((id) => document.getElementById(id).classList.add('closed'), box);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('Space opens the overlay, which absorbs clicks; Escape closes one thing per press', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 5 });
    await showPage(r.page, 2);
    await r.page.mouse.move(20, H / 2); // edge hints showing
    await r.page.keyboard.press('Space');
    const overlay = await r.page.evaluate(() => {
      const o = document.getElementById('hintOverlay');
      return [o.classList.contains('closed'), o.getAttribute('aria-hidden'),
        document.getElementById('shortcutHints').classList.contains('closed'),
        document.getElementById('edgeHintLeft').classList.contains('visible')];
    });
    assert.deepEqual(overlay, [false, 'false', true, false]);
    // a click in the right strip lands on the overlay, not the stage
    await r.page.waitForTimeout(250); // the overlay's fade-in
    await r.page.mouse.click(W - 20, H / 2);
    await waitIdle(r.page);
    assert.equal(await currentPage(r.page), 2);
    // hints stay hidden under the overlay; the keys keep working
    await r.page.mouse.move(W - 20, H / 2 + 5);
    assert.equal(await isClosed(r.page, 'shortcutHints'), true);
    await r.page.keyboard.press('ArrowRight');
    await waitIdle(r.page);
    assert.equal(await currentPage(r.page), 3);

    // Escape: the overlay first, then both panels and the jump box at once
    await open(r.page, 'outlinePanel');
    await open(r.page, 'bookmarkPanel');
    await open(r.page, 'jumpBox');
    await r.page.evaluate(() => document.getElementById('stage').focus());
    const panels = async () => [
      await isClosed(r.page, 'hintOverlay'), await isClosed(r.page, 'outlinePanel'),
      await isClosed(r.page, 'bookmarkPanel'), await isClosed(r.page, 'jumpBox'),
    ];
    await r.page.keyboard.press('Escape');
    assert.deepEqual(await panels(), [true, false, false, false]);
    await r.page.keyboard.press('Escape');
    assert.deepEqual(await panels(), [true, true, true, true]);
    // with the overlay closed, a strip click turns again
    await r.page.mouse.click(W - 20, H / 2);
    await waitIdle(r.page);
    assert.equal(await currentPage(r.page), 4);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('clicks in the outer tenths turn; elsewhere nothing turns', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 5 });
    const cases = [
      // x, page after (from 3)
      [W * 0.05, 2],
      [W * 0.095, 2],
      [W * 0.2, 3],
      [W / 2, 3], // on the page: the part request, not a turn
      [W * 0.8, 3],
      [W * 0.95, 4],
    ];
    for (const [x, want] of cases) {
      await showPage(r.page, 3);
      await r.page.mouse.click(x, H / 2);
      await waitIdle(r.page);
      assert.equal(await currentPage(r.page), want, `click at ${x}`);
    }
    // a mouse press gives the stage focus
    await r.page.evaluate(() => document.getElementById('btnOpen').focus());
    await r.page.mouse.click(W / 2, H / 2);
    assert.equal(await r.page.evaluate(() => document.activeElement.id), 'stage');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('the top bar shows near the top and hides beyond 90 px unless the jump box holds it', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 2 });
    const shown = () => r.page.evaluate(() => document.getElementById('topbar').classList.contains('show'));
    const path = [[10, true], [70, true], [90, true], [91, false], [70, false], [55, true]];
    for (const [y, want] of path) {
      await r.page.mouse.move(W / 2, y);
      assert.equal(await shown(), want, `pointer at ${y}`);
    }
    await open(r.page, 'jumpBox');
    await r.page.mouse.move(W / 2, 400);
    assert.equal(await shown(), true, 'held while the jump box is open');
  } finally {
    await r.close();
  }
});

test('edge hints show within 56 px of either side', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 2 });
    const hints = () => r.page.evaluate(() => [
      document.getElementById('edgeHintLeft').classList.contains('visible'),
      document.getElementById('edgeHintRight').classList.contains('visible'),
      document.getElementById('shortcutHints').classList.contains('closed'),
      document.getElementById('shortcutHints').getAttribute('aria-hidden'),
    ]);
    const cases = [
      [10, [true, false, false, 'false']],
      [55, [true, false, false, 'false']],
      [56, [false, false, true, 'true']],
      [W / 2, [false, false, true, 'true']],
      [W - 50, [false, true, false, 'false']],
    ];
    for (const [x, want] of cases) {
      await r.page.mouse.move(x, H / 2);
      assert.deepEqual(await hints(), want, `pointer at x=${x}`);
    }
  } finally {
    await r.close();
  }
});

test('without a document keys, clicks and controls never throw or turn', async () => {
  const r = await reader();
  try {
    for (const key of ['ArrowRight', 'End', 'Space', 'Escape', 'b', 'u', 'Control+g', 'Control+0']) {
      await r.page.keyboard.press(key);
    }
    await r.page.mouse.move(W / 2, 10);
    await r.page.mouse.move(10, H / 2);
    await r.page.evaluate(async () => {
      const { turnPage } = await import('./view/turn.js');
      await turnPage(1);
      for (const id of ['btnTurnStyle', 'btnOutline', 'btnBookmarks', 'btnOutlineClose', 'btnBookmarkClose']) {
        document.getElementById(id).click();
      }
    });
    const state = await r.page.evaluate(async () => {
      const { state: s } = await import('./core/state.js');
      return [s.pdfDoc, s.currentPage, document.getElementById('hintOverlay').classList.contains('closed'),
        document.getElementById('shortcutHints').classList.contains('closed'),
        document.getElementById('pageHost').children.length];
    });
    assert.deepEqual(state, [null, 1, true, true, 0]);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('controls: the side panels open and close independently', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 2 });
    const steps = [
      ['btnOutline', [false, true]],
      ['btnBookmarks', [false, false]],
      ['btnOutline', [true, false]],
      ['btnBookmarkClose', [true, true]],
      ['btnBookmarks', [true, false]],
      ['btnBookmarks', [true, true]],
      ['btnOutline', [false, true]],
      ['btnOutlineClose', [true, true]],
    ];
    for (const [id, want] of steps) {
      await r.page.evaluate((i) => document.getElementById(i).click(), id);
      assert.deepEqual([await isClosed(r.page, 'outlinePanel'), await isClosed(r.page, 'bookmarkPanel')], want, `after ${id}`);
    }
  } finally {
    await r.close();
  }
});

test('turned interface: strips, top bar and edge hints follow the logical frame', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 5 });
    const turnTo = (deg) => r.page.evaluate(async (d) => {
      const { state } = await import('./core/state.js');
      state.rotation = d;
      document.body.classList.toggle('rot90', d === 90);
      document.body.classList.toggle('rot270', d === 270);
    }, deg);
    const bar = () => r.page.evaluate(() => document.getElementById('topbar').classList.contains('show'));
    const leftHint = () => r.page.evaluate(() => document.getElementById('edgeHintLeft').classList.contains('visible'));
    const cases = [
      // rotation, click point, page after (from 3); pointer near logical top; near logical left
      { deg: 90, clicks: [[[W / 2, 20], 2], [[W / 2, H - 20], 4], [[W / 2, H / 2], 3]], top: [W - 20, H / 2], left: [W / 2, 20] },
      { deg: 270, clicks: [[[W / 2, 20], 4], [[W / 2, H - 20], 2], [[W / 2, H / 2], 3]], top: [20, H / 2], left: [W / 2, H - 20] },
    ];
    for (const c of cases) {
      await turnTo(c.deg);
      for (const [[x, y], want] of c.clicks) {
        await showPage(r.page, 3);
        await r.page.mouse.click(x, y);
        await waitIdle(r.page);
        assert.equal(await currentPage(r.page), want, `${c.deg}°: click at ${x},${y}`);
      }
      await r.page.mouse.move(W / 2, H / 2);
      assert.equal(await bar(), false, `${c.deg}°: bar hidden in the middle`);
      await r.page.mouse.move(...c.top);
      assert.equal(await bar(), true, `${c.deg}°: bar shown near the logical top`);
      await r.page.mouse.move(...c.left);
      assert.equal(await leftHint(), true, `${c.deg}°: left hint near the logical left`);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// Action names the page's modules pass to runAction as text ('openPath' from a recent card).
function actionsNamedInSources(dir = fileURLToPath(new URL('../../web/', import.meta.url))) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const full = join(dir, d.name);
    if (d.isDirectory()) return d.name === 'locales' ? [] : actionsNamedInSources(full);
    if (!d.name.endsWith('.js')) return [];
    return [...readFileSync(full, 'utf8').matchAll(/runAction\(\s*'([^']+)'/g)].map((m) => m[1]);
  });
}

test('every action a key row, control or module names is carried out by some subsystem', async () => {
  const inSources = actionsNamedInSources();
  assert.ok(inSources.includes('openPath'), 'the recent cards\' action is found');
  const r = await reader();
  try {
    const missing = await r.page.evaluate(async (inSources) => {
      const { SHORTCUT_ROWS, CONTROL_BINDINGS } = await import('./input/keymap.js');
      const { escapeStep } = await import('./input/keymap.js');
      const { hasAction } = await import('./core/actions.js');
      const escapes = [true, false].flatMap((o) => [true, false].flatMap((z) => [true, false]
        .map((l) => escapeStep({ overlayOpen: o, partActive: z, langDialogOpen: l }))));
      const named = [...SHORTCUT_ROWS, ...CONTROL_BINDINGS].map((row) => row.action).filter(Boolean);
      return [...new Set([...named, ...escapes, ...inSources])].filter((name) => !hasAction(name));
    }, inSources);
    assert.deepEqual(missing, []);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

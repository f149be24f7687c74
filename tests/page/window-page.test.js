// Rotation, fullscreen and the display requests in browser mode (headless
// Chromium): the interface turns and fits its view again, R cycles back
// upright, and display switching only explains itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { openBook } from '../support/pdf-pages.js';
import { recordToasts, toasts } from '../support/reader-page.js';

const W = 1100;
const H = 800;
let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

async function reader() {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: W, height: H });
  await recordToasts(r.page);
  return r;
}

// The turned interface as laid out: body classes, button label, the stage's
// logical size and the fitted scale.
const look = (page) => page.evaluate(async () => {
  const { state } = await import('./core/state.js');
  const stage = document.getElementById('stage');
  return {
    rotation: state.rotation,
    classes: ['rot90', 'rot270'].filter((c) => document.body.classList.contains(c)),
    label: document.getElementById('btnRotate').textContent,
    stage: [stage.clientWidth, stage.clientHeight],
    baseScale: state.baseScale,
    part: state.partZoom,
  };
});

// Presses R and waits until that rotation's re-fit and toast are done.
async function pressR(page) {
  const before = (await toasts(page)).length;
  await page.keyboard.press('r');
  await page.waitForFunction((n) => new Set(window.__toasts).size > n, before, { timeout: 10000 });
}

test('R turns the interface right, then left, then upright, and the view is fitted each time', async () => {
  const r = await reader();
  try {
    await openBook(r.page, { pages: 4 }); // 612 x 792 pages
    await r.page.evaluate(() => document.getElementById('stage').focus());
    const upright = await look(r.page);
    assert.deepEqual(upright.classes, []);
    // A part being shown ends with the turn.
    await r.page.evaluate(async () => (await import('./view/page-view.js')).setPart('top', null));

    const fit = ([stageW, stageH]) => Math.min((stageH - 48) / 792, (stageW - 48) / 612);
    const steps = [
      [90, ['rot90'], 'Portrait →', 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle'],
      [270, ['rot270'], 'Portrait ←', 'Portrait · top toward left · stand laptop clockwise · R to cycle'],
      [0, [], 'Portrait', 'Back to normal orientation'],
    ];
    for (const [deg, classes, label, toast] of steps) {
      await pressR(r.page);
      const now = await look(r.page);
      const stage = deg ? [upright.stage[1], upright.stage[0]] : upright.stage;
      assert.deepEqual(now, { rotation: deg, classes, label, stage, baseScale: fit(stage), part: null }, `after R to ${deg}`);
      assert.equal((await toasts(r.page)).at(-1), toast);
      const canvas = await r.page.evaluate(() => parseInt(document.querySelector('#pageHost canvas.base').style.height, 10));
      assert.ok(Math.abs(canvas - 792 * now.baseScale) <= 1, `the view is drawn at the new fit (${deg})`);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('without a document R turns the start screen; displays are for the desktop program only', async () => {
  const r = await reader();
  try {
    await r.page.evaluate(() => document.body.focus());
    await pressR(r.page);
    assert.deepEqual((await look(r.page)).classes, ['rot90']);
    // The start screen turns with the interface: its box is now tall.
    const box = await r.page.evaluate(() => {
      const b = document.getElementById('startScreen').getBoundingClientRect();
      return [Math.round(b.width), Math.round(b.height)];
    });
    assert.deepEqual(box, [W, H], 'still covers the window');
    const logical = await r.page.evaluate(() => [document.getElementById('startScreen').clientWidth, document.getElementById('startScreen').clientHeight]);
    assert.deepEqual(logical, [H, W], 'its own frame runs along the long edge');

    assert.equal(await r.page.evaluate(() => document.getElementById('btnMonitor').hidden), true);
    for (const key of ['Control+1', 'Control+2']) {
      await r.page.evaluate(() => { window.__toasts.length = 0; });
      await r.page.keyboard.press(key);
      await r.page.waitForFunction(() => window.__toasts.length > 0);
      assert.deepEqual(await toasts(r.page), ['Display switching is available in the desktop app only'], key);
    }
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('F11 switches the document fullscreen on and off; R leaves it upright', async () => {
  const r = await reader();
  try {
    const full = () => r.page.evaluate(() => !!document.fullscreenElement);
    await r.page.keyboard.press('F11');
    await r.page.waitForFunction(() => !!document.fullscreenElement);
    await r.page.keyboard.press('F11');
    await r.page.waitForFunction(() => !document.fullscreenElement);
    // Fullscreen by F11, then R three times: upright and not fullscreen.
    await r.page.keyboard.press('F11');
    await r.page.waitForFunction(() => !!document.fullscreenElement);
    for (let i = 0; i < 3; i++) await pressR(r.page);
    assert.equal(await full(), false);
    assert.equal((await look(r.page)).rotation, 0);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

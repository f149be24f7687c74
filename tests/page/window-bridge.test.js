// Display requests against a scripted host bridge (headless Chromium): the
// secondary display of three, the order of the window calls, a window manager
// that refuses, and a failing host call. The real window is driven in
// tests/e2e/window-host.test.js.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { recordToasts, toasts } from '../support/reader-page.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

// A bridge that keeps a window's state and answers the reader's host calls;
// `script` tunes it: displays, the current one, a maximise that does not
// take, a call that fails. Every window call is logged in window.__calls.
function installBridge(script) {
  const display = (x, y, w, h) => ({ position: { x, y }, size: { width: w, height: h }, workArea: { position: { x, y: y + 30 }, size: { width: w, height: h - 30 } } });
  const displays = script.displays.map((d) => display(...d));
  const win = { fullscreen: !!script.fullscreen, maximized: !!script.maximized, x: 100, y: 100 };
  window.__calls = [];
  const onDisplay = () => displays.find((d) => win.x >= d.position.x && win.x < d.position.x + d.size.width) ?? null;
  const answers = {
    load_data: () => '',
    save_data: () => null,
    take_launch_pdf: () => null,
    'window:is-fullscreen': () => win.fullscreen,
    'window:set-fullscreen': (a) => { win.fullscreen = a.fullscreen; return null; },
    'window:is-maximized': () => win.maximized,
    'window:maximize': () => { if (!script.refuseMaximize) win.maximized = true; return null; },
    'window:unmaximize': () => { win.maximized = false; return null; },
    'window:set-position': (a) => { win.x = a.x; win.y = a.y; return null; },
    'window:show': () => null,
    'window:set-focus': () => null,
    'window:available-monitors': () => displays,
    'window:primary-monitor': () => displays[0],
    'window:current-monitor': () => onDisplay(),
    'window:can-place': () => script.canPlace ?? true,
  };
  window.__DRIFTLEAF__ = {
    invoke(cmd, args) {
      if (cmd.startsWith('window:')) window.__calls.push(cmd === 'window:set-position' ? `${cmd} ${args.x},${args.y}` : cmd);
      if (script.fail === cmd) return Promise.reject('the window is gone');
      const answer = answers[cmd];
      return answer ? Promise.resolve(answer(args)) : Promise.reject(`unknown command ${cmd}`);
    },
    listen: () => () => {},
  };
}

async function hosted(script) {
  const r = await openReader(harness, { setup: (context) => context.addInitScript(installBridge, script) });
  await recordToasts(r.page);
  return r;
}

const button = (page) => page.evaluate(() => {
  const b = document.getElementById('btnMonitor');
  return b.hidden ? null : b.textContent;
});
const calls = (page) => page.evaluate(() => window.__calls.splice(0));

// Presses a key and waits for the toast it brings.
async function pressFor(page, key) {
  await page.evaluate(() => { window.__toasts.length = 0; });
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.__toasts.length > 0, null, { timeout: 10000 });
  return (await toasts(page)).at(-1);
}

test('three displays: Ctrl+2 maximises on the largest non-primary one, leaving fullscreen first', async () => {
  // primary, a small one, a large one (work areas 30 px shorter)
  const r = await hosted({ displays: [[0, 0, 1920, 1080], [1920, 0, 1024, 768], [2944, 0, 2560, 1440]], fullscreen: true, maximized: true });
  try {
    await r.page.waitForFunction(() => !document.getElementById('btnMonitor').hidden);
    assert.equal(await button(r.page), '→ Secondary');
    await calls(r.page);
    assert.equal(await pressFor(r.page, 'Control+2'), 'Moved to secondary display (maximized)');
    const log = (await calls(r.page)).filter((c) => !c.endsWith('-monitor') && !c.endsWith('-monitors'));
    assert.deepEqual(log.slice(0, 8), [
      'window:is-fullscreen', 'window:set-fullscreen', 'window:is-fullscreen',
      'window:is-maximized', 'window:unmaximize',
      'window:set-position 2964,50', 'window:maximize', 'window:is-maximized',
    ]);
    await r.page.waitForFunction(() => document.getElementById('btnMonitor').textContent === '→ Primary');
    // The button goes back to the primary; Ctrl+1 runs there too.
    await r.page.evaluate(() => document.getElementById('btnMonitor').click());
    await r.page.waitForFunction(() => window.__toasts.includes('Moved to primary display'));
    assert.ok((await calls(r.page)).includes('window:set-position 20,50'));
    assert.equal(await pressFor(r.page, 'Control+1'), 'Moved to primary display');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('one display: the button is hidden and Ctrl+2 says there is no secondary', async () => {
  const r = await hosted({ displays: [[0, 0, 1920, 1080]] });
  try {
    await r.page.waitForFunction(() => window.__calls.includes('window:current-monitor'));
    assert.equal(await button(r.page), null);
    assert.equal(await pressFor(r.page, 'Control+2'), 'No secondary display detected');
    assert.ok(!(await calls(r.page)).some((c) => c.startsWith('window:set-position')), 'nothing moved');
    assert.equal(await pressFor(r.page, 'Control+1'), 'Moved to primary display');
  } finally {
    await r.close();
  }
});

test('where the desktop alone moves windows (Wayland): no button, and Ctrl+1 and Ctrl+2 say so', async () => {
  const r = await hosted({ displays: [[0, 0, 1920, 1080], [1920, 0, 1280, 1024]], canPlace: false });
  try {
    await r.page.waitForFunction(() => window.__calls.includes('window:can-place'));
    for (const key of ['Control+2', 'Control+1']) {
      assert.equal(await pressFor(r.page, key), 'On Wayland the desktop moves windows between displays', key);
    }
    assert.equal(await button(r.page), null, 'no display button');
    assert.ok(!(await calls(r.page)).some((c) => c.startsWith('window:set-position')), 'nothing moved');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('a refused maximise or a failing call gives its toast and the reader goes on', async () => {
  for (const script of [
    { displays: [[0, 0, 1920, 1080], [1920, 0, 1280, 1024]], refuseMaximize: true },
    { displays: [[0, 0, 1920, 1080], [1920, 0, 1280, 1024]], fail: 'window:set-position' },
  ]) {
    const r = await hosted(script);
    try {
      await r.page.waitForFunction(() => !document.getElementById('btnMonitor').hidden);
      assert.equal(await pressFor(r.page, 'Control+2'), 'Could not move window to that display', JSON.stringify(script));
      assert.ok(r.logs.some((l) => l.startsWith('error: moveToSecondaryMonitor')), 'logged under the request');
      // Later requests still run.
      assert.equal(await pressFor(r.page, 'r'), 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle');
      assert.equal(await pressFor(r.page, 'Control+2'), 'Could not move window to that display');
      assert.deepEqual(r.errors, []);
    } finally {
      await r.close();
    }
  }
});

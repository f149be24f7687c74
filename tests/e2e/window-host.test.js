// Rotation, fullscreen and display moves in the real program, checked on the
// real window (xdotool, xprop) as well as in the page: one display under
// Xvfb, two displays of different sizes on Xorg with the dummy driver.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, eventually } from '../support/host-driver.js';
import { makePdf } from '../support/pdf-pages.js';
import { startDisplays, readerWindow } from '../support/x-displays.js';

const KEY = { control: '\uE009', f11: '\uE03B' };

// A real key press through WebDriver's input actions, with modifiers held.
async function press(host, key, modifiers = []) {
  const down = [...modifiers, key].map((value) => ({ type: 'keyDown', value }));
  const up = [key, ...modifiers.slice().reverse()].map((value) => ({ type: 'keyUp', value }));
  const res = await fetch(`${host.base}/session/${host.sessionId}/actions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }] }),
  });
  if (!res.ok) throw new Error(`key press failed: ${res.status} ${await res.text()}`);
}

function samplePdf() {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-window-'));
  const path = join(dir, 'window.pdf');
  writeFileSync(path, makePdf({ pages: 4 }));
  return path;
}

// Starts recording the toast's texts in the page.
const recordToasts = (host) => host.run(() => {
  window.__toasts = [];
  const toast = document.getElementById('toast');
  new MutationObserver(() => window.__toasts.push(toast.textContent))
    .observe(toast, { childList: true, characterData: true, subtree: true });
});
const toasts = (host) => host.run(() => window.__toasts);
const toastSeen = (host, text, ms = 10000) => eventually(() => host.run((t) => window.__toasts.includes(t), text), ms,
  async () => `the toast "${text}"; seen: ${JSON.stringify(await toasts(host))}`);
const TURNED_RIGHT = 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle';
const TURNED_LEFT = 'Portrait · top toward left · stand laptop clockwise · R to cycle';
const UPRIGHT = 'Back to normal orientation';

const pageLook = (host) => host.run(async () => {
  const { state } = await import('./core/state.js');
  const stage = document.getElementById('stage');
  const button = document.getElementById('btnMonitor');
  return {
    rotation: state.rotation,
    rot90: document.body.classList.contains('rot90'),
    stage: [stage.clientWidth, stage.clientHeight],
    button: button.hidden ? null : button.textContent,
  };
});

// Waits for the window to reach `check`, returning its last state.
async function windowUntil(host, env, check, ms = 8000) {
  let last = null;
  await eventually(async () => {
    last = await readerWindow(host.pid, env);
    return last && check(last);
  }, ms, () => `the window to reach ${check}; last seen: ${JSON.stringify(last)}`);
  return last;
}

async function openSample(host) {
  await eventually(() => host.run(async () => !!(await import('./core/state.js')).state.pdfDoc), 20000, 'the document to open');
  await recordToasts(host);
}

test('one display: R goes fullscreen turned, back upright it leaves fullscreen; F11; Ctrl+1 and Ctrl+2', async () => {
  const host = await startHost({ args: [samplePdf()] });
  try {
    await openSample(host);
    const env = process.env;
    const screen = await windowUntil(host, env, (w) => w.width > 0);
    assert.equal(screen.fullscreen, false);

    await press(host, 'r');
    let win = await windowUntil(host, env, (w) => w.fullscreen);
    assert.ok(win.fullscreen, 'R: fullscreen');
    assert.deepEqual([win.x, win.y, win.width, win.height], [0, 0, 1600, 1000]);
    await toastSeen(host, TURNED_RIGHT);
    assert.deepEqual([...new Set(await toasts(host))], [TURNED_RIGHT], 'R: the one rotation message');
    const turned = await pageLook(host);
    assert.deepEqual([turned.rotation, turned.rot90], [90, true]);
    assert.deepEqual(turned.stage, [1000, 1600], 'the stage runs along the long edge');

    await press(host, 'r');
    await press(host, 'r');
    win = await windowUntil(host, env, (w) => !w.fullscreen);
    assert.equal(win.fullscreen, false, 'third R: fullscreen left');
    await toastSeen(host, UPRIGHT);
    // Only the latest of quick turns speaks: the left turn's message may be skipped.
    const spoken = [...new Set(await toasts(host))];
    assert.equal(spoken.at(-1), UPRIGHT, `the last message: ${JSON.stringify(spoken)}`);
    assert.ok(spoken.every((t) => [TURNED_RIGHT, TURNED_LEFT, UPRIGHT].includes(t)), `rotation messages only: ${JSON.stringify(spoken)}`);
    assert.equal((await pageLook(host)).rotation, 0);

    // F11 alone, then three R: upright and out of fullscreen.
    await press(host, KEY.f11);
    assert.ok((await windowUntil(host, env, (w) => w.fullscreen)).fullscreen, 'F11: fullscreen');
    assert.equal((await pageLook(host)).rotation, 0, 'F11 leaves the rotation');
    await host.run(() => { window.__toasts = []; });
    for (let i = 0; i < 3; i++) await press(host, 'r');
    await toastSeen(host, UPRIGHT);
    assert.equal((await windowUntil(host, env, (w) => !w.fullscreen)).fullscreen, false, 'R after F11 ends upright, not fullscreen');

    // One display: no button; Ctrl+2 says so; Ctrl+1 maximises where it is.
    assert.equal((await pageLook(host)).button, null);
    await press(host, '2', [KEY.control]);
    await toastSeen(host, 'No secondary display detected');
    await press(host, '1', [KEY.control]);
    await toastSeen(host, 'Moved to primary display');
    win = await windowUntil(host, env, (w) => w.maximized);
    assert.ok(win.maximized, 'Ctrl+1: maximised');
    // Still usable: a page turn goes through.
    await press(host, '\uE014');
    await eventually(() => host.run(async () => (await import('./core/state.js')).state.currentPage === 2), 10000, 'page 2');
  } finally {
    await host.close();
  }
});

test('two displays: Ctrl+2 and the button move the window and maximise it there, leaving fullscreen first', async (t) => {
  const PRIMARY = { width: 1920, height: 1200, primary: true };
  const SECONDARY = { width: 1280, height: 1024 };
  const x = await startDisplays([PRIMARY, SECONDARY]);
  if (x.skip) {
    t.skip(`two displays unavailable: ${x.skip}`);
    return;
  }
  let host;
  try {
    host = await startHost({ args: [samplePdf()], env: { DISPLAY: x.display } });
    await openSample(host);
    const onSecondary = (w) => w.x >= PRIMARY.width && w.x + w.width <= PRIMARY.width + SECONDARY.width;
    const onPrimary = (w) => w.x >= 0 && w.x + w.width <= PRIMARY.width;
    await eventually(async () => (await pageLook(host)).button === '→ Secondary', 10000,
      async () => `the button to offer the secondary display: ${JSON.stringify([await pageLook(host), await host.call('window:available-monitors'), await host.call('window:current-monitor')])}`);

    await press(host, '2', [KEY.control]);
    await toastSeen(host, 'Moved to secondary display (maximized)');
    let win = await windowUntil(host, x.env, (w) => w.maximized && onSecondary(w));
    assert.ok(win.maximized && onSecondary(win), `maximised on the secondary display: ${JSON.stringify(win)}`);
    assert.ok(win.height > SECONDARY.height - 100, 'fills its height');
    assert.equal((await pageLook(host)).button, '→ Primary');

    // Turned and fullscreen on the secondary display, then Ctrl+1: fullscreen
    // is left, the window is maximised on the primary, still turned.
    await press(host, 'r');
    win = await windowUntil(host, x.env, (w) => w.fullscreen);
    assert.deepEqual([win.fullscreen, win.x, win.width, win.height], [true, PRIMARY.width, SECONDARY.width, SECONDARY.height]);
    await press(host, '1', [KEY.control]);
    await toastSeen(host, 'Moved to primary display');
    win = await windowUntil(host, x.env, (w) => w.maximized && !w.fullscreen && onPrimary(w));
    assert.ok(win.maximized && !win.fullscreen && onPrimary(win), `maximised on the primary display: ${JSON.stringify(win)}`);
    assert.ok(win.width > PRIMARY.width - 100);
    const look = await pageLook(host);
    assert.deepEqual([look.rotation, look.button], [90, '→ Secondary']);

    // The button moves to the secondary display.
    await host.run(() => document.getElementById('btnMonitor').click());
    win = await windowUntil(host, x.env, (w) => w.maximized && onSecondary(w));
    assert.ok(onSecondary(win), 'the button moved the window');
  } finally {
    await host?.close();
    await x.close();
  }
});

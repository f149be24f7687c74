// The open dialog of the real program: the desktop portal's file chooser
// where one runs, else GTK's own dialog. Cancelling resolves with null,
// choosing a file resolves with its path, which the local-file URL then serves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ARTIFACTS, makePdf, sleep, startHost } from '../support/host-driver.js';
import { startFakePortal } from '../support/fake-portal.js';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Asks the page for the open dialog without waiting for its answer.
function askForDialog(host) {
  return host.run(() => {
    window.__dialog = { done: false };
    window.__DRIFTLEAF__.invoke('dialog:open', { title: 'Open PDF', filters: [{ name: 'PDF', extensions: ['pdf'] }] })
      .then((v) => { window.__dialog = { done: true, value: v }; }, (e) => { window.__dialog = { done: true, error: e }; });
  });
}

// The GTK dialog's window once it shows.
async function gtkDialogWindow() {
  for (let i = 0; i < 100; i++) {
    await sleep(100);
    try { return xdotool('search', '--onlyvisible', '--name', '^Open PDF$').split('\n')[0]; } catch { /* not yet */ }
  }
  throw new Error('the open dialog did not appear');
}

// Opens GTK's dialog from the page; returns its window.
async function openDialog(host) {
  await askForDialog(host);
  return gtkDialogWindow();
}

async function dialogResult(host) {
  for (let i = 0; i < 100; i++) {
    const r = await host.run(() => window.__dialog);
    if (r.done) return r;
    await sleep(100);
  }
  throw new Error('the dialog call never answered');
}

test('GTK\'s open dialog where the portal is turned off (GTK_USE_PORTAL=0): cancel, then choose a file', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-dialog-'));
  const pdf = makePdf(dir, 'Chosen.PDF');
  const host = await startHost();
  try {
    let win = await openDialog(host);
    xdotool('windowactivate', '--sync', win);
    xdotool('key', '--clearmodifiers', 'Escape');
    assert.deepEqual(await dialogResult(host), { done: true, value: null });

    win = await openDialog(host);
    xdotool('windowactivate', '--sync', win);
    xdotool('key', '--clearmodifiers', 'ctrl+l');
    await sleep(300);
    xdotool('type', '--delay', '5', pdf);
    await sleep(300);
    await host.screenshot(join(ARTIFACTS, 'host-open-dialog.png'), { root: true });
    xdotool('key', '--clearmodifiers', 'Return');
    assert.deepEqual(await dialogResult(host), { done: true, value: pdf });
    const status = await host.run(async (p) => (await fetch(`driftleaf-file://localhost/${encodeURIComponent(p)}`)).status, pdf);
    assert.equal(status, 200, 'the chosen file is served');
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

// Where a portal answers, its file chooser is the dialog; where none runs, or
// it cannot serve a file chooser, GTK's dialog shows instead; one that goes
// away with its dialog up counts as cancelled.
test('the open dialog goes through the desktop portal, and falls back to GTK where none serves', async (t) => {
  // Where the bus can start a real portal, "no portal at all" cannot be staged.
  const realPortal = existsSync('/usr/share/dbus-1/services/org.freedesktop.portal.Desktop.service');
  if (realPortal) t.diagnostic('a real desktop portal is installed: the case without a portal is left out');
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-portal-'));
  const pdf = makePdf(dir, 'From Portal.pdf');
  const host = await startHost({ env: { GTK_USE_PORTAL: '' } });
  try {
    const cases = [
      { mode: 'choose', value: pdf },
      { mode: 'cancel', value: null },
      { mode: 'die', value: null },   // a portal that ends with its dialog up
      { mode: 'broken', gtk: true },  // a portal without a file chooser
      { mode: null, gtk: true },      // no portal at all
    ].filter((c) => c.mode || !realPortal);
    for (const c of cases) {
      const portal = c.mode && await startFakePortal(c.mode, pathToFileURL(pdf).href);
      try {
        await askForDialog(host);
        if (c.gtk) {
          const win = await gtkDialogWindow();
          xdotool('windowactivate', '--sync', win);
          xdotool('key', '--clearmodifiers', 'Escape');
        }
        assert.deepEqual(await dialogResult(host), { done: true, value: c.gtk ? null : c.value }, `portal: ${c.mode}`);
        if (!portal) continue;
        const calls = portal.calls();
        assert.equal(calls.length, 1, `portal: ${c.mode}`);
        // Our X11 window as the parent, the page's title, and its filter.
        assert.match(calls[0], /^\('x11:[0-9a-f]+', 'Open PDF', \{/);
        assert.match(calls[0], /'filters': <\[\('PDF', \[\(uint32 0, '\*\.\[pP\]\[dD\]\[fF\]'\)\]\)\]>/);
      } finally {
        await portal?.stop();
      }
    }
    const status = await host.run(async (p) => (await fetch(`driftleaf-file://localhost/${encodeURIComponent(p)}`)).status, pdf);
    assert.equal(status, 200, 'the file chosen in the portal is served');
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

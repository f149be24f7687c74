// The native open dialog of the real program: cancelling resolves with null,
// choosing a file resolves with its path, which the local-file URL then serves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ARTIFACTS, makePdf, sleep, startHost } from '../support/host-driver.js';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Opens the dialog from the page without waiting for it; returns its window.
async function openDialog(host) {
  await host.run(() => {
    window.__dialog = { done: false };
    window.__DRIFTLEAF__.invoke('dialog:open', { title: 'Open PDF', filters: [{ name: 'PDF', extensions: ['pdf'] }] })
      .then((v) => { window.__dialog = { done: true, value: v }; }, (e) => { window.__dialog = { done: true, error: e }; });
  });
  for (let i = 0; i < 100; i++) {
    await sleep(100);
    try { return xdotool('search', '--onlyvisible', '--name', '^Open PDF$').split('\n')[0]; } catch { /* not yet */ }
  }
  throw new Error('the open dialog did not appear');
}

async function dialogResult(host) {
  for (let i = 0; i < 100; i++) {
    const r = await host.run(() => window.__dialog);
    if (r.done) return r;
    await sleep(100);
  }
  throw new Error('the dialog call never answered');
}

test('the open dialog: cancel, then choose a file', async () => {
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

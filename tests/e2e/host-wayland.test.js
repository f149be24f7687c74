// The real program on Wayland: a headless weston compositor (no X display
// reachable), started with a PDF. The page renders it, fullscreen comes and
// goes, display moves are left to the desktop, the open dialog goes through the desktop portal with our Wayland
// window as its parent, a later launch hands its PDF over, and closing the
// window exits 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ARTIFACTS, documentsShown, eventually, hostEnv, makePdf, runHost, startHost, waitForExit } from '../support/host-driver.js';
import { startFakePortal } from '../support/fake-portal.js';

const have = (cmd) => { try { execFileSync('sh', ['-c', `command -v ${cmd}`]); return true; } catch { return false; } };

// A headless weston on a private runtime folder; resolves with the
// environment that puts a client on it, and a stop function.
async function startWeston() {
  const runtime = mkdtempSync(join(tmpdir(), 'driftleaf-wayland-'));
  chmodSync(runtime, 0o700);
  const socket = `driftleaf-${process.pid}`;
  const weston = spawn('weston', ['--backend=headless-backend.so', '--use-pixman', `--socket=${socket}`,
    '--width=1600', '--height=1000', '--idle-time=0'], {
    env: { ...process.env, XDG_RUNTIME_DIR: runtime },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  weston.stderr.on('data', (d) => { log = (log + d).slice(-10000); });
  const up = await eventually(() => existsSync(join(runtime, socket)) || weston.exitCode !== null, 15000);
  if (!up || weston.exitCode !== null) throw new Error(`weston did not start:\n${log}`);
  return {
    // GTK on Wayland only: with DISPLAY empty nothing can fall back to X.
    env: { XDG_RUNTIME_DIR: runtime, WAYLAND_DISPLAY: socket, GDK_BACKEND: 'wayland', DISPLAY: '' },
    async stop() {
      weston.kill('SIGTERM');
      await waitForExit(weston.pid, 5000);
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}

test('on Wayland: renders the launch PDF, fullscreen, portal dialog, hand-over, exit 0', async (t) => {
  if (!have('weston')) { t.skip('weston is not installed (scripts/install-deps.sh installs it)'); return; }
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-wayland-pdf-'));
  const first = makePdf(dir, 'Wayland Book.pdf', 'Read on Wayland');
  const second = makePdf(dir, 'Handed Over.pdf', 'Handed over on Wayland');
  const weston = await startWeston();
  let host;
  try {
    host = await startHost({ args: [first], env: { ...weston.env, GTK_USE_PORTAL: '' } });
    assert.deepEqual(await documentsShown(host), [`Wayland Book.pdf|${readFileSync(first).length}`]);
    await host.run(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(() => done())); }));
    await host.screenshot(join(ARTIFACTS, 'host-wayland.png'));
    if (process.env.DISPLAY && have('xdotool')) {
      // Nothing of ours on the X display of the test session.
      assert.throws(() => execFileSync('xdotool', ['search', '--classname', '^driftleaf$'], { stdio: 'pipe' }));
    }

    const pageSize = () => host.run(() => new Promise((done) => {
      requestAnimationFrame(() => requestAnimationFrame(() => done(`${innerWidth}x${innerHeight}`)));
    }));
    const windowed = await pageSize();
    for (const on of [true, false]) {
      assert.deepEqual(await host.call('window:set-fullscreen', { fullscreen: on }), { ok: null });
      assert.deepEqual(await host.call('window:is-fullscreen'), { ok: on }, `fullscreen ${on}`);
      // The page has been laid out at the new size before the next change:
      // the compositor may pass over a change asked for before its last
      // one was drawn, as a reader's second F11 never comes that soon.
      await eventually(async () => ((await pageSize()) === windowed) !== on, 10000, `the page at its ${on ? 'fullscreen' : 'window'} size`);
    }

    // The desktop moves windows between displays: no display button, and
    // Ctrl+2 says so rather than trying.
    assert.deepEqual(await host.call('window:can-place'), { ok: false });
    assert.equal(await host.run(() => document.getElementById('btnMonitor').hidden), true, 'no display button');
    await host.pressKey('2', ['\uE009']);
    await eventually(() => host.run(() => document.getElementById('toast').textContent), 10000, 'the answer to Ctrl+2');
    assert.equal(await host.run(() => document.getElementById('toast').textContent),
      'On Wayland the desktop moves windows between displays');

    const portal = await startFakePortal('choose', pathToFileURL(second).href);
    try {
      const chosen = await host.call('dialog:open', { title: 'Open PDF', filters: [{ name: 'PDF', extensions: ['pdf'] }] });
      assert.deepEqual(chosen, { ok: second });
      // Our window is named by its Wayland handle where the compositor can
      // export one, else left unnamed; never as an X11 window.
      const [call] = portal.calls();
      t.diagnostic(`portal call: ${call.slice(0, 80)}`);
      assert.match(call, /^\('(wayland:[^']+)?', 'Open PDF'/);
    } finally {
      await portal.stop();
    }

    await host.listen('open-pdf');
    const later = await runHost([second], { env: hostEnv(host.dataHome, weston.env) });
    assert.equal(later.status, 0, later.stderr);
    assert.deepEqual(await eventually(async () => {
      const events = await host.events('open-pdf');
      return events.length ? events : null;
    }), [second]);
    const shown = await documentsShown(host, 2);
    assert.equal(shown[1], `Handed Over.pdf|${readFileSync(second).length}`);
    await host.screenshot(join(ARTIFACTS, 'host-wayland-handed-over.png'));
  } finally {
    await host?.close();
    await weston.stop();
    rmSync(dir, { recursive: true, force: true });
  }
  assert.equal(host.exitStatus(), 0, 'closing the window exits 0');
});

// Drives the real reader (build/driftleaf) through WebKitWebDriver, for the
// end-to-end tests. Run under scripts/with-display.sh (X display, window
// manager and session bus).
//
//   import { startHost, makePdf } from '../support/host-driver.js';
//   const host = await startHost({ args: [pdfPath] });   // window up, page loaded
//   try {
//     const r = await host.call('take_launch_pdf');      // {ok: value} | {err: text}
//     const v = await host.run(async (a, b) => a + b, 1, 2);   // any async function, in the page
//     await host.screenshot('tests/artifacts/start.png');
//   } finally {
//     await host.close();                                // ends the session, waits for exit
//   }
//   host.exitStatus()                                    // the program's exit status, once it ended
//
// Every host started here gets a fresh XDG_DATA_HOME (host.dataHome), the
// automation switch, and a proxy that refuses every request leaving the machine.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, readlinkSync, realpathSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPdf } from './pdf-fixtures.js';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const HOST_BIN = join(ROOT, 'build', 'driftleaf');
const WRAPPER = join(ROOT, 'tests', 'support', 'host-wrapper.sh');
const DRIVER_BIN = '/usr/bin/WebKitWebDriver';
export const ARTIFACTS = join(ROOT, 'tests', 'artifacts');
// The program's version, as the build sets it.
export const VERSION = /project\(driftleaf VERSION ([0-9.]+)/.exec(readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8'))[1];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Calls `check` every 50 ms until it returns something truthy, and resolves
// with that value. When `ms` pass without one it fails, naming what it waited
// for: `what` (a text, or a function giving one then), else the check's source.
export async function eventually(check, ms = 5000, what = undefined) {
  const value = await awaitTruthy(check, ms);
  if (value) return value;
  const named = typeof what === 'function' ? await what() : what ?? String(check);
  throw new Error(`waited ${ms} ms in vain for ${named}`);
}

// The same for a wait that may come to nothing: resolves with the last
// (falsy) value when `ms` pass, and the caller decides what that means.
export const perhapsEventually = (check, ms = 5000) => awaitTruthy(check, ms);

async function awaitTruthy(check, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value || Date.now() > deadline) return value;
    await sleep(50);
  }
}

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const srv = createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolvePort(port));
    });
  });
}

// The environment every reader started by a test runs with.
export function hostEnv(dataHome, extra = {}) {
  return {
    ...process.env,
    XDG_DATA_HOME: dataHome,
    DRIFTLEAF_AUTOMATION: '1',
    NO_AT_BRIDGE: '1',
    GTK_USE_PORTAL: '0',
    // Nothing leaves the machine: outside requests meet a closed port.
    http_proxy: 'http://127.0.0.1:9',
    https_proxy: 'http://127.0.0.1:9',
    no_proxy: '127.0.0.1,localhost',
    ...extra,
  };
}

// Writes a small valid one-page PDF and returns its path.
export function makePdf(dir, name = 'sample.pdf', title = 'Driftleaf test') {
  const path = join(dir, name);
  writeFileSync(path, buildPdf({ pages: 1, pageSizes: [[300, 400]], title }));
  return path;
}

async function wd(base, method, path, body, timeoutMs = 60000) {
  const res = await fetch(base + path, {
    method,
    headers: body ? { 'content-type': 'application/json' } : undefined,
    body: body ? JSON.stringify(body) : undefined,
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await res.json().catch(() => ({}));
  if (!res.ok) {
    const v = json.value || {};
    throw new Error(`WebDriver ${method} ${path}: ${v.error || res.status} ${v.message || ''}`.trim());
  }
  return json.value;
}

async function waitForDriver(base, deadline) {
  while (Date.now() < deadline) {
    try {
      const v = await wd(base, 'GET', '/status', undefined, 2000);
      if (v && v.ready !== false) return;
    } catch { /* not listening yet */ }
    await sleep(100);
  }
  throw new Error('WebKitWebDriver did not start');
}

// Waits until `pid` has gone; true when it did within `ms`.
export async function waitForExit(pid, ms) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    try { process.kill(pid, 0); } catch { return true; }
    await sleep(50);
  }
  return false;
}

// Runs the reader directly (no WebDriver), e.g. as a later launch. Resolves
// with {status, signal, stdout, stderr}, killing it after `timeoutMs`.
export function runHost(args, { env = process.env, cwd, timeoutMs = 10000, bin = HOST_BIN } = {}) {
  return new Promise((resolveRun) => {
    const started = Date.now();
    execFile(bin, args, { env, cwd, timeout: timeoutMs, killSignal: 'SIGKILL' }, (error, stdout, stderr) => {
      resolveRun({
        status: error ? (typeof error.code === 'number' ? error.code : null) : 0,
        signal: error ? error.signal : null,
        ms: Date.now() - started,
        stdout,
        stderr,
      });
    });
  });
}

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

// Readers left behind by a test that timed out (its own, or those of a test
// process that has gone) would take every later launch as a hand-over and
// end it; they are found by the owner mark in their environment and ended.
async function endAbandonedHosts(program) {
  const stale = [];
  let bin = program;
  try { bin = realpathSync(program); } catch { /* not built: nothing can be running */ }
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`).replace(/ \(deleted\)$/, '') !== bin) continue;
      const env = readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0');
      const owner = env.find((v) => v.startsWith('DRIFTLEAF_TEST_OWNER='));
      if (!owner) continue;  // not started by this harness
      const ownerPid = Number(owner.split('=')[1]);
      if (ownerPid === process.pid || !alive(ownerPid)) stale.push(Number(entry));
    } catch { /* gone meanwhile, or not ours to read */ }
  }
  for (const pid of stale) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
  }
  for (const pid of stale) await waitForExit(pid, 3000);
  return stale.length;
}

// Waits until the page has shown `count` documents (its 'document-shown'
// marks); resolves with their document ids, in order.
export async function documentsShown(host, count = 1, ms = 60000) {
  return eventually(() => host.run((n) => {
    const ids = performance.getEntriesByName('document-shown').map((m) => m.detail);
    return ids.length >= n ? ids : null;
  }, count), ms, `the page to show ${count} document(s)`);
}

// For benchmarks: runs the reader (`bin`) with `doc`, waits for it to show
// and for the work that follows a first view to settle (spread detection,
// outline, cover, the spare worker), then resolves with fn(host); the
// reader is closed either way.
export async function withSettledDocument(doc, bin, fn) {
  const host = await startHost({ args: [doc], bin, timeoutMs: 120000 });
  try {
    await documentsShown(host, 1, 120000);
    await sleep(6000);
    return await fn(host);
  } finally {
    await host.close();
  }
}

// Starts WebKitWebDriver and a session running the reader (`bin`, the build
// tree's by default) with `args`. Resolves once the page's modules have run
// (the bridge is present and the document has loaded). `onLaunch(pid)`, if
// given, is called as soon as the program has been started, while the page
// is still loading.
export async function startHost({ args = [], env = {}, timeoutMs = 60000, bin = HOST_BIN, onLaunch } = {}) {
  await endAbandonedHosts(bin);
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-e2e-'));
  const state = join(dataHome, '.host-state');
  mkdirSync(state);
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const driverEnv = hostEnv(dataHome, {
    DRIFTLEAF_TEST_BIN: bin,
    DRIFTLEAF_TEST_STATE: state,
    DRIFTLEAF_TEST_OWNER: String(process.pid),
    ...env,
  });
  const driver = spawn(DRIVER_BIN, [`--port=${port}`, '--host=local'], { env: driverEnv, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverLog = '';
  driver.stderr.on('data', (d) => { driverLog = (driverLog + d).slice(-20000); });

  let finalStatus = null;
  const host = {
    dataHome,
    base,
    sessionId: null,
    get pid() {
      const file = join(state, 'pid');
      return existsSync(file) ? Number(readFileSync(file, 'utf8')) : null;
    },
    // The program's exit status once it has ended, else null.
    exitStatus() {
      if (finalStatus !== null) return finalStatus;
      const file = join(state, 'status');
      return existsSync(file) ? Number(readFileSync(file, 'utf8')) : null;
    },
    driverLog: () => driverLog,

    // Runs `fn` (an async function, its source is sent) in the page with `args`.
    async run(fn, ...fnArgs) {
      const script = `const done = arguments[arguments.length - 1];
        const fn = (${fn.toString()});
        Promise.resolve().then(() => fn(...Array.from(arguments).slice(0, -1)))
          .then((value) => done({ ok: value === undefined ? null : value }),
                (e) => done({ thrown: typeof e === 'string' ? e : String(e && e.message || e) }));`;
      const r = await wd(base, 'POST', `/session/${host.sessionId}/execute/async`, { script, args: fnArgs });
      if (r && 'thrown' in r) throw new Error(`page script failed: ${r.thrown}`);
      return r ? r.ok : null;
    },

    // One host call through the real bridge: {ok: value} or {err: text}.
    // An ArrayBuffer result arrives as {ok: {byteLength, isArrayBuffer, base64}}.
    call(cmd, args = {}) {
      return host.run(async (c, a) => {
        try {
          const v = await window.__DRIFTLEAF__.invoke(c, a);
          if (v instanceof ArrayBuffer) {
            let bin = '';
            const bytes = new Uint8Array(v);
            for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return { ok: { isArrayBuffer: true, byteLength: v.byteLength, base64: btoa(bin) } };
          }
          return { ok: v };
        } catch (e) {
          return { err: e, errType: typeof e };
        }
      }, cmd, args);
    },

    // Starts recording a host event; host.events(name) returns what arrived.
    listen(name) {
      return host.run((n) => {
        window.__hostEvents = window.__hostEvents || {};
        if (!window.__hostEvents[n]) {
          window.__hostEvents[n] = [];
          window.__DRIFTLEAF__.listen(n, (p) => window.__hostEvents[n].push(p));
        }
      }, name);
    },
    events(name) {
      return host.run((n) => (window.__hostEvents && window.__hostEvents[n]) || [], name);
    },

    // A real key press (down and up) through WebDriver's input actions,
    // with `modifiers` held; `key` is a character or a WebDriver key code
    // such as '\uE014' (right arrow), '\uE009' (Control).
    async pressKey(key, modifiers = []) {
      const down = [...modifiers, key].map((value) => ({ type: 'keyDown', value }));
      const up = [key, ...modifiers.slice().reverse()].map((value) => ({ type: 'keyUp', value }));
      await wd(base, 'POST', `/session/${host.sessionId}/actions`, {
        actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }],
      });
    },

    // WebDriver input actions as given (key and pointer sources), then the
    // release of everything still held.
    async perform(actions) {
      await wd(base, 'POST', `/session/${host.sessionId}/actions`, { actions });
      await wd(base, 'DELETE', `/session/${host.sessionId}/actions`);
    },

    // A real click on the first element matching a CSS selector, through WebDriver.
    async click(selector) {
      const found = await wd(base, 'POST', `/session/${host.sessionId}/element`, { using: 'css selector', value: selector });
      await wd(base, 'POST', `/session/${host.sessionId}/element/${Object.values(found)[0]}/click`, {});
    },

    async windowHandles() {
      return wd(base, 'GET', `/session/${host.sessionId}/window/handles`);
    },

    // A PNG of the web view (WebDriver) or, with {root: true}, of the whole X screen.
    async screenshot(file, { root = false } = {}) {
      mkdirSync(dirname(file), { recursive: true });
      if (root) {
        await new Promise((ok, fail) => execFile('import', ['-window', 'root', file], (e) => (e ? fail(e) : ok())));
        return file;
      }
      let b64;
      try {
        b64 = await wd(base, 'GET', `/session/${host.sessionId}/screenshot`, undefined, 15000);
      } catch {
        // The web view's snapshot can stall when it paints without
        // accelerated compositing; the screen shows the same window.
        return host.screenshot(file, { root: true });
      }
      writeFileSync(file, Buffer.from(b64, 'base64'));
      return file;
    },

    // Ends the session (closing the window) and waits for the program and the
    // driver to end; kills what is left after the timeouts.
    async close({ keepData = false } = {}) {
      if (host.sessionId) {
        try { await wd(base, 'DELETE', `/session/${host.sessionId}`, undefined, 15000); } catch { /* gone already */ }
        host.sessionId = null;
      }
      const pid = host.pid;
      if (pid && !(await waitForExit(pid, 10000))) {
        try { process.kill(pid, 'SIGKILL'); } catch { /* raced its exit */ }
        await waitForExit(pid, 2000);
      }
      if (driver.exitCode === null) {
        driver.kill('SIGTERM');
        await new Promise((r) => { const t = setTimeout(() => { driver.kill('SIGKILL'); r(); }, 3000); driver.once('exit', () => { clearTimeout(t); r(); }); });
      }
      // The wrapper records the status right after the program ends.
      for (let i = 0; i < 40 && pid && host.exitStatus() === null; i++) await sleep(50);
      finalStatus = host.exitStatus();
      if (!keepData) rmSync(dataHome, { recursive: true, force: true });
    },
  };

  let launchWatch = null;
  if (onLaunch) {
    launchWatch = setInterval(() => {
      const pid = host.pid;
      if (!pid) return;
      clearInterval(launchWatch);
      onLaunch(pid);
    }, 10);
  }
  try {
    await waitForDriver(base, Date.now() + 15000);
    const session = await wd(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'driftleaf',
          'webkitgtk:browserOptions': { binary: WRAPPER, args },
        },
      },
    }, timeoutMs);
    host.sessionId = session.sessionId;
    // Wait for the page: the bridge exists and the document finished loading.
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const ready = await host.run(() => document.readyState === 'complete' && typeof window.__DRIFTLEAF__ === 'object').catch(() => false);
      if (ready) break;
      if (Date.now() > deadline) throw new Error('the page did not load');
      await sleep(100);
    }
  } catch (err) {
    await host.close();
    throw new Error(`${err.message}\n--- WebKitWebDriver log ---\n${driverLog}`);
  } finally {
    clearInterval(launchWatch);
  }
  return host;
}

// The real program under a window manager: start-up, the launch path, the
// hand-over from a later launch, the local-file URL and closing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  ARTIFACTS, HOST_BIN, documentsShown, eventually, hostEnv, makePdf, perhapsEventually, runHost, sleep, startHost,
  waitForExit,
} from '../support/host-driver.js';


function visibleWindows() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--classname', '^driftleaf$'], { encoding: 'utf8' })
      .split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
}

// Fetches each path through the local-file URL in the page: {path: status}.
function fetchLocal(host, paths) {
  return host.run(async (list) => {
    const out = {};
    for (const p of list) {
      try {
        const res = await fetch(`driftleaf-file://localhost/${encodeURIComponent(p)}`);
        const body = await res.arrayBuffer();
        out[p] = res.ok ? { status: res.status, size: body.byteLength }
          : { status: res.status, text: new TextDecoder().decode(body) };
      } catch (e) {
        out[p] = { error: String(e) };
      }
    }
    return out;
  }, paths);
}

// The launch path is taken once: by this test, or by the page's own start-up
// (which then opens it). Returns the taken path's file name.
async function launchPathTakenOnce(host) {
  const r = await host.call('take_launch_pdf');
  assert.ok('ok' in r, r.err);
  if (r.ok !== null) return r.ok;
  const docId = await host.run(async () => {
    const { state } = await import('/core/state.js');
    for (let i = 0; i < 100 && !state.docId; i++) await new Promise((t) => setTimeout(t, 100));
    return state.docId;
  });
  assert.ok(docId, 'neither the test nor the page got the launch path');
  return docId.split('|')[0];
}

test('start without a PDF, then later launches hand over or change nothing', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-launch-'));
  const host = await startHost();
  try {
    await host.screenshot(join(ARTIFACTS, 'host-start.png'));
    assert.deepEqual(await host.call('take_launch_pdf'), { ok: null });
    assert.equal(await host.run(() => location.href), 'driftleaf://localhost/index.html');
    assert.equal(visibleWindows().length, 1);

    // 1100 x 800, centred on the 1600 x 1000 screen, never below 640 x 480.
    const geometry = await host.run(() => [innerWidth, innerHeight, screenX + outerWidth / 2, screenY + outerHeight / 2]);
    assert.deepEqual(geometry.slice(0, 2), [1100, 800]);
    assert.ok(Math.abs(geometry[2] - 800) <= 10 && Math.abs(geometry[3] - 500) <= 30, `centre at ${geometry.slice(2)}`);
    // The window does shrink, as far as its minimum, so waiting for the
    // change shows that the request has been applied.
    execFileSync('xdotool', ['windowsize', visibleWindows()[0], '300', '200']);
    const innerSize = () => host.run(() => [innerWidth, innerHeight]);
    const shrunk = await eventually(async () => {
      const size = await innerSize();
      return size[0] !== 1100 && size;
    });
    assert.ok(shrunk, 'the window was not resized');
    assert.ok(shrunk[0] >= 640 && shrunk[1] >= 480, `shrunk to ${shrunk}`);

    await host.listen('open-pdf');
    const env = hostEnv(host.dataHome);
    const notPdf = join(dir, 'notes.txt');
    writeFileSync(notPdf, 'plain text');

    // Nothing acceptable: the later launch ends and the page hears nothing.
    // (Hand-overs reach the page in order, so the page hearing only the PDF
    // handed over next shows that these sent nothing.)
    for (const args of [[], ['--flag'], [notPdf], [join(dir, 'missing.pdf')]]) {
      const later = await runHost(args, { env });
      assert.equal(later.status, 0, `later launch ${JSON.stringify(args)}`);
    }

    // A PDF while the window is minimised: handed over, the later process
    // exits 0 at once, the window comes back focused, no second window.
    const win = visibleWindows()[0];
    execFileSync('xdotool', ['windowminimize', win]);
    for (let i = 0; i < 50 && visibleWindows().length > 0; i++) await sleep(100);
    assert.equal(visibleWindows().length, 0, 'the window is minimised');
    const pdf = makePdf(dir, 'Later Book.pdf');
    const later = await runHost(['--new-window', `"${pdf}"`], { env });
    assert.equal(later.status, 0);
    assert.ok(later.ms < 5000, `later launch took ${later.ms} ms`);
    let events = [];
    for (let i = 0; i < 50 && events.length === 0; i++) {
      await sleep(100);
      events = await host.events('open-pdf');
    }
    assert.deepEqual(events, [pdf]);
    let active = '';
    for (let i = 0; i < 30 && active !== win; i++) {
      await sleep(100);
      try { active = execFileSync('xdotool', ['getactivewindow'], { encoding: 'utf8' }).trim(); } catch { /* none yet */ }
    }
    assert.equal(active, win, 'the window is restored and focused');
    assert.equal(visibleWindows().length, 1);
    assert.equal((await host.windowHandles()).length, 1);
    // The handed-over file is now readable through the local-file URL.
    assert.equal((await fetchLocal(host, [pdf]))[pdf].status, 200);
    // take_launch_pdf belongs to this process's own launch only.
    assert.deepEqual(await host.call('take_launch_pdf'), { ok: null });

    // A relative path names the file where the later launch was typed.
    const relative = makePdf(dir, 'Relative Book.pdf');
    assert.equal((await runHost(['Relative Book.pdf'], { env, cwd: dir })).status, 0);
    for (let i = 0; i < 50 && events.length < 2; i++) {
      await sleep(100);
      events = await host.events('open-pdf');
    }
    assert.deepEqual(events, [pdf, relative]);
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
  assert.equal(host.exitStatus(), 0, 'closing the window exits 0');
});

test('start with PDF arguments: the first is taken once, the handed-over files are served', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-launch-'));
  const first = makePdf(dir, 'first.PDF');
  const second = join(dir, 'second.bin');
  writeFileSync(second, '%PDF-1.4\nnot really more\n');
  const stranger = makePdf(dir, 'never-handed-over.pdf');
  const host = await startHost({ args: ['--switch', `  "${first}"  `, second, join(dir, 'missing.pdf')] });
  try {
    const taken = await launchPathTakenOnce(host);
    assert.ok(taken === first || taken === 'first.PDF', `took ${taken}`);
    assert.deepEqual(await host.call('take_launch_pdf'), { ok: null });

    const got = await fetchLocal(host, [first, second, stranger, '/etc/passwd', join(dir, 'missing.pdf')]);
    assert.equal(got[first].status, 200);
    assert.equal(got[second].status, 200);
    assert.equal(got[second].size, 25);
    assert.equal(got[stranger].status, 403, 'a file nobody handed over is refused');
    assert.equal(got['/etc/passwd'].status, 403);
    assert.deepEqual(got[join(dir, 'missing.pdf')], { status: 403, text: 'file not handed over' },
      'a launch argument that names no file hands nothing over');
    // A handed-over file that has gone since is not found either.
    rmSync(second);
    assert.deepEqual((await fetchLocal(host, [second]))[second], { status: 404, text: 'file not found' });
    // The chunked path refuses it too.
    assert.deepEqual(await host.call('read_pdf_chunk', { path: stranger, offset: 0, len: 5 }),
      { err: 'file not handed over', errType: 'string' });
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
  assert.equal(host.exitStatus(), 0);
});

// True once a running reader owns the single-instance name on the session bus.
function instanceRunning() {
  try {
    return execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/',
      'org.freedesktop.DBus.NameHasOwner', 'string:com.tamsel.app'], { encoding: 'utf8' }).includes('boolean true');
  } catch {
    return false;
  }
}

test('a later launch that arrives while the page is still starting is opened once the page listens', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-launch-'));
  const first = makePdf(dir, 'first.pdf', 'First');
  const second = makePdf(dir, 'second.pdf', 'Second');
  // The later launch goes out as soon as the first reader owns its name on
  // the bus: it has not even loaded its page then.
  const starting = startHost({ args: [first] });
  const handedOver = (async () => {
    // Never owning the name is the first reader's failure, reported where it is awaited.
    if (!(await perhapsEventually(instanceRunning, 30000))) return null;
    const later = await runHost([second], { env: hostEnv(dir) });
    return { ...later, at: Date.now() };
  })();
  let host;
  try {
    host = await starting;
    const later = await handedOver;
    assert.equal(later?.status, 0, 'the later launch handed over and ended');
    const pageArrived = await host.run(() => performance.timeOrigin + performance.getEntriesByType('navigation')[0].responseEnd);
    const shown = (await documentsShown(host, 2)).map((id) => id.split('|')[0]);
    // Both open, in the order they were launched: the later one is left open.
    assert.deepEqual(shown, ['first.pdf', 'second.pdf']);
    if (later.at >= pageArrived) {
      // A slow machine let the page arrive first: the hand-over then met a
      // listening page, and this run could not stage the early one.
      t.skip(`handed over ${later.at - pageArrived} ms after the page arrived: the machine was too slow to stage this`);
    }
  } finally {
    await handedOver;
    if (host) await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
  assert.equal(host.exitStatus(), 0);
});

test('without a session bus every launch runs as a lone instance', async () => {
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-nobus-'));
  const env = { ...hostEnv(dataHome), DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' };
  delete env.DRIFTLEAF_AUTOMATION;
  const children = [0, 1].map(() => spawn(HOST_BIN, [], { env, stdio: 'ignore' }));
  try {
    let windows = [];
    for (let i = 0; i < 150 && windows.length < 2; i++) {
      await sleep(100);
      windows = visibleWindows();
    }
    assert.equal(windows.length, 2);
    for (const child of children) assert.equal(child.exitCode, null, 'both keep running');
  } finally {
    for (const child of children) child.kill('SIGTERM');
    await Promise.all(children.map((c) => waitForExit(c.pid, 5000)));
    rmSync(dataHome, { recursive: true, force: true });
  }
});

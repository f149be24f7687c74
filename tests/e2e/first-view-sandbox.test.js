// The real program's first view is drawn outside the host: the launch PDF is
// parsed only by the helper, in its own namespaces, and the host never loads
// poppler. Where bubblewrap cannot run, no native view is drawn and the
// reader still opens the document. Every process is watched from before the
// program starts until the page shows the document.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, documentsShown, startHost } from '../support/host-driver.js';
import { onePagePdf } from '../support/pdf-fixtures.js';

const WATCHED = /^(driftleaf|bwrap|WebKit)/;
const NAMESPACES = ['mnt', 'net', 'user'];

let dir;
let pdf;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-first-view-sandbox-'));
  pdf = join(dir, 'square.pdf');
  writeFileSync(pdf, onePagePdf({ content: '0 g 100 150 100 100 re f' }));
});
after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

const read = (fn) => { try { return fn(); } catch { return null; } };  // processes come and go

// Polls the processes every 15 ms: which hold `path` open (with their
// namespaces), which map poppler, and whose child each is. stop(root) returns
// what was seen of `root` and its descendants:
// {holders: [{comm, ns}], helpers: count, popplerIn: [comm]}.
function watchProcesses(path) {
  const seen = new Map();  // pid -> {comm, ppid, holds, ns, poppler}
  const tick = () => {
    for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
      const comm = read(() => readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
      if (!comm || !WATCHED.test(comm)) continue;
      const ppid = read(() => readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
      const entry = seen.get(pid) ?? { comm, ppid, holds: false, ns: null, poppler: false };
      if (read(() => readFileSync(`/proc/${pid}/maps`, 'utf8'))?.includes('libpoppler')) entry.poppler = true;
      const fds = read(() => readdirSync(`/proc/${pid}/fd`)) ?? [];
      if (fds.some((fd) => read(() => readlinkSync(`/proc/${pid}/fd/${fd}`)) === path)) {
        entry.holds = true;
        entry.ns = NAMESPACES.map((n) => read(() => readlinkSync(`/proc/${pid}/ns/${n}`)));
      }
      seen.set(pid, entry);
    }
  };
  const timer = setInterval(tick, 15);
  return (root) => {
    clearInterval(timer);
    tick();
    const ours = new Set([String(root)]);
    for (let grew = true; grew;) {
      grew = false;
      for (const [pid, e] of seen) if (!ours.has(pid) && ours.has(e.ppid)) { ours.add(pid); grew = true; }
    }
    const tree = [...seen].filter(([pid]) => ours.has(pid)).map(([, e]) => e);
    return {
      holders: tree.filter((e) => e.holds).map(({ comm, ns }) => ({ comm, ns })),
      helpers: tree.filter((e) => e.comm.startsWith('driftleaf-first')).length,
      popplerIn: tree.filter((e) => e.poppler).map((e) => e.comm),
    };
  };
}

async function launchWatched(bin) {
  const stop = watchProcesses(pdf);
  const host = await startHost({ args: [pdf], bin });
  let root;
  try {
    await documentsShown(host);
    root = host.pid;
  } finally {
    await host.close();
  }
  assert.ok(root, 'the program\'s process was known');
  return stop(root);
}

test('the launch PDF is parsed only in the helper\'s sandbox, never in the host', async () => {
  const seen = await launchWatched(HOST_BIN);
  const ours = NAMESPACES.map((n) => readlinkSync(`/proc/self/ns/${n}`));
  assert.deepEqual(seen.popplerIn.filter((c) => !c.startsWith('driftleaf-first')), [], 'no process but the helper loads poppler');
  const helpers = seen.holders.filter((h) => h.comm.startsWith('driftleaf-first'));
  assert.ok(helpers.length > 0, `the helper held the document: ${JSON.stringify(seen.holders)}`);
  for (const h of seen.holders) {
    // The host and bubblewrap's launcher hand the descriptor on (neither
    // loads poppler, checked above; the launcher holds it until it has made
    // the sandbox); everything else that holds the file lives in namespaces
    // of its own.
    if (h.comm === 'driftleaf' || h.comm === 'bwrap') continue;
    h.ns.forEach((ns, i) => assert.notEqual(ns, ours[i], `${h.comm} runs in a ${NAMESPACES[i]} namespace of its own`));
  }
});

test('without bubblewrap no native view is drawn and the reader still opens the document', async () => {
  const bin = join(dir, 'without-bubblewrap.sh');
  writeFileSync(bin, `#!/bin/sh\nexec bwrap --dev-bind / / --ro-bind /dev/null /usr/bin/bwrap -- ${JSON.stringify(HOST_BIN)} "$@"\n`,
    { mode: 0o755 });
  const seen = await launchWatched(bin);
  assert.equal(seen.helpers, 0, 'no helper ran');
  assert.deepEqual(seen.popplerIn, [], 'nothing loaded poppler');
});

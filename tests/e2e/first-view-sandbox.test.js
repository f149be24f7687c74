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

// Polls the program's processes every 15 ms: which of them hold `path` open
// (with their namespaces), and whether any maps poppler. stop() returns
// {holders: [{comm, ns}], helpers: count, popplerIn: [comm]}.
function watchProcesses(path) {
  const holders = new Map();
  const helpers = new Set();
  const popplerIn = new Set();
  const tick = () => {
    for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
      const comm = read(() => readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
      if (!comm || !WATCHED.test(comm)) continue;
      if (comm.startsWith('driftleaf-first')) helpers.add(pid);
      if (read(() => readFileSync(`/proc/${pid}/maps`, 'utf8'))?.includes('libpoppler')) popplerIn.add(comm);
      const fds = read(() => readdirSync(`/proc/${pid}/fd`)) ?? [];
      if (fds.some((fd) => read(() => readlinkSync(`/proc/${pid}/fd/${fd}`)) === path)) {
        holders.set(pid, { comm, ns: NAMESPACES.map((n) => read(() => readlinkSync(`/proc/${pid}/ns/${n}`))) });
      }
    }
  };
  const timer = setInterval(tick, 15);
  return () => {
    clearInterval(timer);
    tick();
    return { holders: [...holders.values()], helpers: helpers.size, popplerIn: [...popplerIn] };
  };
}

async function launchWatched(bin) {
  const stop = watchProcesses(pdf);
  const host = await startHost({ args: [pdf], bin });
  try {
    await documentsShown(host);
  } finally {
    await host.close();
  }
  return stop();
}

test('the launch PDF is parsed only in the helper\'s sandbox, never in the host', async () => {
  const seen = await launchWatched(HOST_BIN);
  const ours = NAMESPACES.map((n) => readlinkSync(`/proc/self/ns/${n}`));
  assert.deepEqual(seen.popplerIn.filter((c) => !c.startsWith('driftleaf-first')), [], 'no process but the helper loads poppler');
  const helpers = seen.holders.filter((h) => h.comm.startsWith('driftleaf-first'));
  assert.ok(helpers.length > 0, `the helper held the document: ${JSON.stringify(seen.holders)}`);
  for (const h of seen.holders) {
    // The host hands descriptors over (it reads bytes, parses nothing);
    // everything else that holds the file lives in namespaces of its own.
    if (h.comm === 'driftleaf') continue;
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

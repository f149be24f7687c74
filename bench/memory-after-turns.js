// Memory of a settled reader after real page turns: launch with a PDF, set a
// 1100 x 800 window, turn pages with the Right key (slides, then curls),
// wait until the reader has been quiet for a while (WebKit's memory checks
// run meanwhile), then read /proc/PID/smaps of every process below the
// program. Prints, per process, the proportional (PSS) and unique (USS) set
// size, what software GL takes, and the anonymous memory by region size:
// the heap, regions under 1 MiB (allocator pages), 1-16 MiB (mostly pictures),
// 16-64 MiB (the heaps of other threads) and larger reservations. Prints
// figures; never fails.
//
//   scripts/with-display.sh node bench/memory-after-turns.js [PDF] [--no-text] [NAME=VALUE ...]
//
// PDF defaults to octave.pdf; --no-text shows the pages without their text
// layer, to weigh what it costs; NAME=VALUE pairs go into the program's
// environment. TURNS (12 per style) and QUIET_MS (12000) set the run;
// DRIFTLEAF_BIN measures another build. USS does not change with other
// programs sharing libraries with ours, as PSS does on a busy machine.
import { existsSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { loadavg } from 'node:os';
import { HOST_BIN, sleep, startHost, documentsShown } from '../tests/support/host-driver.js';
import { processTree } from '../tests/support/process-tree.js';
import { installProbes, resetProbes, turnFinished } from './turn-probes.js';

const args = process.argv.slice(2);
const DOC = args.find((a) => a.endsWith('.pdf')) ?? '/usr/share/doc/octave/octave.pdf';
const NO_TEXT = args.includes('--no-text');
const ENV = Object.fromEntries(args.filter((a) => /^[A-Z_][A-Z0-9_]*=/.test(a)).map((a) => a.split(/=(.*)/s).slice(0, 2)));
const TURNS = Number(process.env.TURNS ?? 12);
const QUIET_MS = Number(process.env.QUIET_MS ?? 12000);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const ARROW_RIGHT = '\uE014';
const mib = (kb) => (kb / 1024).toFixed(1);

// The window at the size the turn benchmarks use.
const sizeWindow = (host) => fetch(`${host.base}/session/${host.sessionId}/window/rect`, {
  method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ width: 1100, height: 800 }),
});

// Every mapping of a process: {size, name, pss, uss} in KiB.
function regions(pid) {
  const list = [];
  let cur = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      cur = { size: (parseInt(head[2], 16) - parseInt(head[1], 16)) / 1024, name: head[3], pss: 0, uss: 0 };
      list.push(cur);
      continue;
    }
    const field = /^(Pss|Private_Dirty|Private_Clean):\s+(\d+) kB/.exec(line);
    if (field && cur) cur[field[1] === 'Pss' ? 'pss' : 'uss'] += Number(field[2]);
  }
  return list;
}

const GL = /LLVM|\/dri\/|gallium|libGL|libEGL|libgbm|libglapi/;
const anonymousKind = (r) => {
  if (r.name === '[heap]') return 'heap';
  if (r.name && !r.name.startsWith('[anon')) return null;
  if (r.size < 1024) return '<1M';
  if (r.size < 16384) return '1-16M';
  return r.size < 65536 ? '16-64M' : '>=64M';
};

function report(pid) {
  let pss = 0;
  let uss = 0;
  const lines = [];
  for (const p of processTree(pid)) {
    let list;
    let comm;
    try {
      list = regions(p);
      comm = readFileSync(`/proc/${p}/comm`, 'utf8').trim();
    } catch { continue; } // ended meanwhile
    const sum = (rs, key) => rs.reduce((a, r) => a + r[key], 0);
    pss += sum(list, 'pss');
    uss += sum(list, 'uss');
    if (sum(list, 'pss') < 2048) continue; // the sandbox's small helpers
    const kinds = new Map();
    for (const r of list) {
      const kind = anonymousKind(r);
      if (kind) kinds.set(kind, (kinds.get(kind) ?? 0) + r.pss);
    }
    lines.push(`  ${comm}: PSS ${mib(sum(list, 'pss'))}, USS ${mib(sum(list, 'uss'))}, ` +
      `software GL ${mib(sum(list.filter((r) => GL.test(r.name)), 'pss'))}; anonymous PSS ` +
      [...kinds].map(([k, kb]) => `${k} ${mib(kb)}`).join(', '));
  }
  return { pss, uss, lines };
}

if (!existsSync(DOC)) {
  console.log(`benchmark could not run: ${DOC} is missing`);
} else {
  const host = await startHost({ args: [DOC], bin: BIN, env: ENV, timeoutMs: 120000 });
  try {
    await documentsShown(host, 1, 120000);
    await sizeWindow(host);
    if (NO_TEXT) await host.run(async () => { (await import('./view/page-text.js')).setPageTextShown(false); });
    await host.run(installProbes);
    for (const style of ['slide', 'curl']) {
      await host.run(resetProbes, style);
      for (let i = 0; i < TURNS; i += 1) {
        await sleep(400); // the neighbour pre-render has finished
        await host.pressKey(ARROW_RIGHT);
        await host.run(turnFinished);
      }
    }
    await sleep(QUIET_MS);
    const { pss, uss, lines } = report(host.pid);
    console.log(`${basename(DOC)} in ${basename(BIN)} after ${TURNS} slides and ${TURNS} curls and ${QUIET_MS} ms quiet, ` +
      `text layer ${NO_TEXT ? 'off' : 'on'}${Object.keys(ENV).length ? `, with ${JSON.stringify(ENV)}` : ''}, ` +
      `load average ${loadavg()[0].toFixed(1)}: PSS ${mib(pss)} MiB, USS ${mib(uss)} MiB`);
    console.log(lines.join('\n'));
  } finally {
    await host.close();
  }
}

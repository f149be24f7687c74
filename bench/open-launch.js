// Launch with a PDF to its first page on screen, and memory with it open.
// The launch time runs from the exec of the real program (its start time in
// /proc) to the moment the page mounted the first view (the page's
// "document-shown" mark). Memory is the resident and proportional set size
// of the program and every process below it (web and network processes).
// Prints figures; never fails.
//
//   scripts/with-display.sh node bench/open-launch.js [runs]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, startHost } from '../tests/support/host-driver.js';
import { buildPdf, writePdfOfSize } from '../tests/support/pdf-fixtures.js';
import { treeMemory } from './process-memory.js';

const RUNS = Number(process.argv[2] ?? 3);
const MIB = 1048576;
const TICKS_PER_SECOND = 100; // USER_HZ on Linux
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Wall-clock time (ms since the epoch) at which process pid started.
function startedAt(pid) {
  const bootSeconds = Number(/^btime (\d+)$/m.exec(readFileSync('/proc/stat', 'utf8'))[1]);
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (bootSeconds + Number(fields[19]) / TICKS_PER_SECOND) * 1000;
}

async function launch(path) {
  const host = await startHost({ args: [path], timeoutMs: 120000 });
  try {
    let shownAt = null;
    for (let i = 0; i < 1200 && shownAt === null; i++) {
      shownAt = await host.run(() => {
        const mark = performance.getEntriesByName('document-shown')[0];
        return mark ? performance.timeOrigin + mark.startTime : null;
      });
      if (shownAt === null) await sleep(100);
    }
    if (shownAt === null) throw new Error('the document was not shown');
    const ms = shownAt - startedAt(host.pid);
    await sleep(3000); // neighbours rendered, follow-up work done
    return { ms, mem: treeMemory(host.pid) };
  } finally {
    await host.close();
  }
}

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-open-'));
try {
  const docs = [
    ['300-page PDF', join(dir, 'pages-300.pdf'), (p) => writeFileSync(p, buildPdf({ pages: 300 }))],
    ['200 MiB PDF', join(dir, 'size-200mib.pdf'), (p) => writePdfOfSize(p, 200 * MIB)],
  ];
  console.log(`launch with a PDF -> first page mounted, and memory with it open (${RUNS} runs each)`);
  for (const [label, path, write] of docs) {
    write(path);
    const runs = [];
    for (let i = 0; i < RUNS; i++) {
      try {
        runs.push(await launch(path));
      } catch (err) {
        console.log(`${label}: run failed: ${err.message.split('\n')[0]}`);
      }
    }
    if (!runs.length) continue;
    const last = runs.at(-1).mem;
    console.log(`${label.padEnd(14)} launch -> first page median ${median(runs.map((r) => r.ms)).toFixed(0)} ms (runs: ${runs.map((r) => r.ms.toFixed(0)).join(', ')})`);
    console.log(`${''.padEnd(14)} memory: RSS ${(median(runs.map((r) => r.mem.rss)) / 1024).toFixed(0)} MiB, PSS ${(median(runs.map((r) => r.mem.pss)) / 1024).toFixed(0)} MiB (PSS MiB by process: ${last.processes.map((p) => `${p.name} ${(p.pss / 1024).toFixed(0)}`).join(', ')})`);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}

// Memory across many opens: the same 60 MiB document opened again and again
// in one run. Each open replaces the previous engine document, which must be
// released; the proportional set size of the program and its web processes
// should level off instead of growing by the document's size per open.
// Prints figures; never fails.
//
//   scripts/with-display.sh node bench/open-repeat.js [opens]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, startHost } from '../tests/support/host-driver.js';
import { writePdfOfSize } from '../tests/support/pdf-fixtures.js';
import { treeMemory } from './process-memory.js';

const OPENS = Number(process.argv[2] ?? 12);
const MIB = 1048576;

const treePss = (pid) => treeMemory(pid).pss / 1024;

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-repeat-'));
const path = join(dir, 'sixty.pdf');
writePdfOfSize(path, 60 * MIB);
const host = await startHost({ args: [path] });
try {
  await host.run(async () => { await (await import('./app.js')).start(); });
  const figures = [`after launch ${treePss(host.pid).toFixed(0)}`];
  for (let i = 1; i <= OPENS; i++) {
    await host.run(async (p) => { await (await import('./open/open.js')).openPath(p); }, path);
    if (i % 4 === 0 || i === 1) {
      await sleep(1500);
      figures.push(`after ${i} opens ${treePss(host.pid).toFixed(0)}`);
    }
  }
  console.log(`60 MiB document opened ${OPENS} times, PSS of the program and its processes (MiB): ${figures.join(', ')}`);
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

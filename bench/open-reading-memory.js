// Memory while reading through a scanned book: every page is a unique
// full-page image (1600 x 2200 pixels, 13 MiB decoded). Shows the pages one
// after another and prints the proportional set size of the program and its
// processes every five pages; it should stay level, as the render cache
// keeps seven canvases and the engine drops each page's decoded images once
// its canvas is drawn. Prints figures; never fails.
//
//   scripts/with-display.sh node bench/open-reading-memory.js [pages]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, startHost } from '../tests/support/host-driver.js';
import { buildPdf } from '../tests/support/pdf-fixtures.js';
import { treeMemory } from './process-memory.js';

const PAGES = Number(process.argv[2] ?? 30);
const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-scan-'));
const path = join(dir, 'scans.pdf');
writeFileSync(path, buildPdf({ look: 'scan', pages: PAGES, width: 612, height: 842 }));
const host = await startHost({ args: [path] });
try {
  while (!(await host.run(() => performance.getEntriesByName('document-shown').length))) await sleep(100);
  const figures = [];
  for (let p = 1; p <= PAGES; p++) {
    await host.run(async (n) => {
      await (await import('./view/page-view.js')).showPage(n);
      await new Promise((done) => { setTimeout(done, 300); }); // the neighbours too
    }, p);
    if (p % 5 === 0) figures.push(`page ${p}: ${(treeMemory(host.pid).pss / 1024).toFixed(0)}`);
  }
  console.log(`reading ${PAGES} scanned pages, PSS of the program and its processes (MiB): ${figures.join(', ')}`);
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

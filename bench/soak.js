// Soak: a long reading session in the real program. After a warm-up (every
// document opened once and turned through), the reader opens documents 50
// times in a row and turns 2,000 pages in all, alternating the slide and the
// curl, reading on and back through each document. Prints the proportional
// set size of the program and its web processes at start, after the warm-up,
// every ten opens and at the end, and the growth since the warm-up in %:
// each once the background work has ended, and again after the web process's
// next memory check (every 10 s), as for a reader who stays on the page.
// Prints figures; never fails.
//
//   nice -n 10 scripts/with-display.sh node bench/soak.js [opens] [turns] [--no-text]
//
// DRIFTLEAF_BIN soaks another build of the program; --no-text shows the
// pages without their text layer, to weigh what the text costs.
//
// Documents: the real manuals of octave-doc and gnuplot-doc where installed,
// and generated ones (text with a JPEG 2000 image, scanned pages, many
// tinted pages), five in all, so that the same document is open at the
// warm-up's and at the last figure.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, hostEnv, runHost, sleep, startHost } from '../tests/support/host-driver.js';
import { buildPdf, jpxImage } from '../tests/support/pdf-fixtures.js';
import { treeMemory } from './process-memory.js';
import { manuals } from './bare-window.js';

const NUMBERS = process.argv.slice(2).filter((a) => /^\d+$/.test(a)).map(Number);
const OPENS = NUMBERS[0] ?? 50;
const TURNS = NUMBERS[1] ?? 2000;
const NO_TEXT = process.argv.includes('--no-text');
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const DOCUMENTS = 5;
const WARM_TURNS = 20; // per document in the warm-up
const SETTLE_MS = 3000; // background work (neighbours, covers, detection) ends
const RELEASE_WAIT_MS = 10000; // the web process's memory check has run
const BATCH = 10; // turns per page script: a batch must end within WebDriver's 30 s

// Turns n pages in batches that each fit WebDriver's script time.
async function turnMany(host, n, style) {
  for (let done = 0; done < n; done += BATCH) await host.run(turnPages, Math.min(BATCH, n - done), style);
}

function generated(dir) {
  const make = (name, bytes) => { const p = join(dir, name); writeFileSync(p, bytes); return p; };
  return [
    make('essay.pdf', buildPdf({ pages: 80, title: 'Soak essay', jpx: jpxImage(640, 480) })),
    make('scans.pdf', buildPdf({ look: 'scan', pages: 24, width: 612, height: 842, scan: { width: 1200, height: 1650 } })),
    make('tinted.pdf', buildPdf({ look: 'tinted', pages: 400 })),
  ];
}

const mib = (kb) => (kb / 1024).toFixed(0);
const growth = (from, to) => `${(((to - from) / from) * 100).toFixed(1)} %`;

// The memory once the background work has ended, and after the next memory
// check: [settled, checked].
async function figures(pid) {
  await sleep(SETTLE_MS);
  const settled = treeMemory(pid);
  await sleep(RELEASE_WAIT_MS);
  return [settled, treeMemory(pid)];
}
const both = ([settled, checked]) => `PSS ${mib(settled.pss)} MiB, after the memory check ${mib(checked.pss)} MiB`;
const byProcess = (m) => m.processes.map((p) => `${p.name} ${mib(p.pss)}`).join(', ');

// In the page: opens a path and resolves once its first view is shown.
function openAndShow(path) {
  return import('./open/open.js').then(async ({ openPath }) => {
    const before = performance.getEntriesByName('document-shown').length;
    await openPath(path);
    if (performance.getEntriesByName('document-shown').length === before) throw new Error(`not shown: ${path}`);
  });
}

// Hands path over through a later launch and waits until it is shown.
async function handOver(host, path) {
  const shown = () => host.run(() => performance.getEntriesByName('document-shown').length);
  const before = await shown();
  const later = await runHost([path], { env: hostEnv(host.dataHome), bin: BIN });
  if (later.status !== 0) throw new Error(`handing over ${path} failed: ${later.stderr}`);
  for (let waited = 0; (await shown()) === before; waited += 100) {
    if (waited > 60000) throw new Error(`not shown: ${path}`);
    await sleep(100);
  }
}

// In the page: n turns in the given style, on through the document and
// back when its end is reached, each waited for, with a short pause
// between them as a reader would leave. Resolves with the page reached.
function turnPages(n, style) {
  return Promise.all([import('./core/state.js'), import('./view/turn.js'), import('./core/store.js')])
    .then(async ([{ state }, { turnPage, turnTarget }, { store }]) => {
      store.data.settings.turnStyle = style;
      const pause = (ms) => new Promise((done) => { setTimeout(done, ms); });
      // The direction carries over from batch to batch.
      let dir = window.__soakDirection ?? 1;
      for (let i = 0; i < n; i++) {
        const target = turnTarget(dir);
        if (target < 1 || target > state.pdfDoc.numPages) dir = -dir;
        await turnPage(dir);
        while (state.animating) await pause(10);
        await pause(80);
      }
      window.__soakDirection = dir;
      return state.currentPage;
    });
}

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-soak-'));
const docs = [...manuals(), ...generated(dir)].slice(0, DOCUMENTS);
const turnsPerOpen = Math.ceil(TURNS / OPENS);
const host = await startHost({ args: [docs[0]], bin: BIN });
try {
  while (!(await host.run(() => performance.getEntriesByName('document-shown').length))) await sleep(100);
  if (NO_TEXT) await host.run(async () => { (await import('./view/page-text.js')).setPageTextShown(false); });
  await sleep(SETTLE_MS);
  const pid = host.pid;
  const start = treeMemory(pid);
  console.log(`soak: ${OPENS} opens, ${turnsPerOpen * OPENS} turns over ${docs.length} documents (${docs.map((d) => d.split('/').pop()).join(', ')}), text layer ${NO_TEXT ? 'off' : 'on'}, load average ${loadavg()[0].toFixed(1)}`);
  console.log(`  start:        PSS ${mib(start.pss)} MiB (${byProcess(start)})`);

  // Warm-up: every document once, the first one last, so that it is open at
  // the warm-up's figure as at the end (OPENS is a multiple of the count).
  // The others are handed over by a later launch, as from a file manager:
  // the reader reads only files handed over to it.
  for (const path of [...docs.slice(1), docs[0]]) {
    const t0 = Date.now();
    if (path === docs[0]) await host.run(openAndShow, path);
    else await handOver(host, path);
    const t1 = Date.now();
    await turnMany(host, WARM_TURNS, 'slide');
    const t2 = Date.now();
    await turnMany(host, WARM_TURNS, 'curl');
    console.log(`  warm-up ${path.split('/').pop()}: open ${t1 - t0} ms, ${WARM_TURNS} slides ${((Date.now() - t1 - (Date.now() - t2)) / WARM_TURNS).toFixed(0)} ms each, ${WARM_TURNS} curls ${((Date.now() - t2) / WARM_TURNS).toFixed(0)} ms each`);
  }
  const warm = await figures(pid);
  console.log(`  after warm-up: ${both(warm)} (${byProcess(warm[1])})`);

  const started = Date.now();
  let turned = 0;
  for (let i = 1; i <= OPENS; i++) {
    await host.run(openAndShow, docs[i % docs.length]);
    await turnMany(host, turnsPerOpen, i % 2 ? 'slide' : 'curl');
    turned += turnsPerOpen;
    if (i % 10 === 0 && i < OPENS) {
      console.log(`  after ${String(i).padStart(2)} opens, ${turned} turns: ${both(await figures(pid))}`);
    }
  }
  const minutes = ((Date.now() - started) / 60000).toFixed(1);
  const end = await figures(pid);
  console.log(`  end (${OPENS} opens, ${turned} turns, ${minutes} min): ${both(end)} (${byProcess(end[1])})`);
  console.log(`  growth since the warm-up: ${growth(warm[0].pss, end[0].pss)}, after the memory check ${growth(warm[1].pss, end[1].pss)}`);
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

// How much of the reader's memory the engine needs whatever the reader does:
// the proportional set size (PSS) of a bare WebKitGTK window
// (bench/host-bare-window.c) showing a blank page, of the same window showing
// a minimal page that opens the PDF with the same pdf.js build and draws its
// first page fitted to the window, and of the reader launched with the PDF.
// Each is read SETTLE_MS after exec, summed over the program and every
// process below it. Prints figures; never fails.
//
//   scripts/with-display.sh node bench/memory-floor.js [PDF] [runs]
//
// PDF defaults to octave.pdf; 2 runs. DRIFTLEAF_BIN measures another build.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { HOST_BIN, sleep } from '../tests/support/host-driver.js';
import { treeMemory } from './process-memory.js';
import { ENGINE_BUILD, buildBareWindow } from './bare-window.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const RUNS = Number(process.argv[3] ?? 2);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const SETTLE_MS = 15000;
const mib = (kib) => (kib / 1024).toFixed(0);

// The minimal reader: the document and its first page at the height of the
// bare window (800 px, less a margin), nothing else.
const MINIMAL_PAGE = `<!doctype html><body style="margin:0;background:#eee"><canvas></canvas>
<script type="module">
import * as engine from './pdf.min.mjs';
engine.GlobalWorkerOptions.workerSrc = './pdf.worker.min.mjs';
const doc = await engine.getDocument({ data: await (await fetch('./doc.pdf')).arrayBuffer() }).promise;
const page = await doc.getPage(1);
const viewport = page.getViewport({ scale: 752 / page.getViewport({ scale: 1 }).height });
const canvas = document.querySelector('canvas');
canvas.width = Math.floor(viewport.width);
canvas.height = Math.floor(viewport.height);
await page.render({ canvas, canvasContext: canvas.getContext('2d'), viewport }).promise;
document.title = 'shown';
</script>`;

const FILES = {
  '/': ['text/html', () => MINIMAL_PAGE],
  '/pdf.min.mjs': ['text/javascript', () => readFileSync(join(ENGINE_BUILD, 'pdf.min.mjs'))],
  '/pdf.worker.min.mjs': ['text/javascript', () => readFileSync(join(ENGINE_BUILD, 'pdf.worker.min.mjs'))],
  '/doc.pdf': ['application/pdf', () => readFileSync(DOC)],
};

function serve() {
  const server = createServer((req, res) => {
    const file = FILES[req.url];
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': file[0] }).end(file[1]());
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// Starts bin with args, waits, and returns the memory of it and its children.
async function measure(bin, args, dataHome) {
  const child = spawn(bin, args, { env: { ...process.env, XDG_DATA_HOME: dataHome }, stdio: 'ignore' });
  try {
    await sleep(SETTLE_MS);
    return treeMemory(child.pid);
  } finally {
    child.kill('SIGTERM');
    await new Promise((done) => child.once('exit', done));
  }
}

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-floor-'));
const server = await serve();
try {
  const bare = buildBareWindow(dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const cases = [
    ['bare window, blank page', bare, ['about:blank']],
    [`bare window, minimal pdf.js page, ${basename(DOC)}`, bare, [url]],
    [`the reader, ${basename(DOC)}`, BIN, [DOC]],
  ];
  console.log(`memory floor: PSS ${SETTLE_MS / 1000} s after exec, ${RUNS} runs, load average ${loadavg()[0].toFixed(1)}`);
  for (const [label, bin, args] of cases) {
    for (let run = 1; run <= RUNS; run++) {
      const dataHome = mkdtempSync(join(dir, 'data-'));
      const m = await measure(bin, args, dataHome);
      const parts = m.processes.map((p) => `${p.name} ${mib(p.pss)}`).join(', ');
      console.log(`  ${label.padEnd(52)} ${mib(m.pss).padStart(4)} MiB (${parts})`);
      rmSync(dataHome, { recursive: true, force: true });
    }
  }
} finally {
  server.close();
  rmSync(dir, { recursive: true, force: true });
}

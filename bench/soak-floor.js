// The soak's growth with nothing of the reader: a bare WebKitGTK window
// (bench/host-bare-window.c) showing a minimal page that, with the same
// pdf.js build, opens the PDFs one after another OPENS times, draws PAGES
// pages of each into a fresh canvas apiece (the last three kept, as a
// reader keeps a page's neighbours) and ends the document before the next.
// Prints the proportional set size of the window and its processes after
// the warm-up (each PDF once) and every ten opens, each read after the web
// process has been idle for RELEASE_WAIT_MS, and the growth since the
// warm-up in %, beside which bench/soak.js's figure for the reader stands.
// Prints figures; never fails.
//
//   scripts/with-display.sh node bench/soak-floor.js [opens] [pages per open] [PDF...]
//
// PDFs default to the manuals of octave-doc and gnuplot-doc. BARE_BIN runs
// another build of the bare window (one with other memory settings).
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { sleep } from '../tests/support/host-driver.js';
import { treeMemory } from './process-memory.js';
import { ENGINE_BUILD, buildBareWindow, manuals } from './bare-window.js';

const [opensArg, pagesArg, ...given] = process.argv.slice(2);
const OPENS = Number(opensArg ?? 50);
const PAGES = Number(pagesArg ?? 40);
const RELEASE_WAIT_MS = 13000;
const mib = (kib) => (kib / 1024).toFixed(0);

const docs = given.length ? given : manuals();

// The page: warm-up, then OPENS opens; after the warm-up and every ten opens
// it tells the server and waits for its answer (the figure taken).
const PAGE = `<!doctype html><body style="margin:0;background:#ddd"><div id="shown"></div>
<script type="module">
import * as engine from './pdf.min.mjs';
engine.GlobalWorkerOptions.workerSrc = './pdf.worker.min.mjs';
const COUNT = ${docs.length};
const kept = [];
async function read(i) {
  const data = await (await fetch('./doc/' + (i % COUNT))).arrayBuffer();
  // A worker of its own, ended with the document, as the reader does.
  const port = new Worker('./pdf.worker.min.mjs', { type: 'module' });
  const worker = new engine.PDFWorker({ port });
  const task = engine.getDocument({ data, worker });
  const doc = await task.promise;
  for (let n = 0; n < ${PAGES}; n += 1) {
    const page = await doc.getPage((n % doc.numPages) + 1);
    const viewport = page.getViewport({ scale: 752 / page.getViewport({ scale: 1 }).height });
    const canvas = document.createElement('canvas');
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    await page.render({ canvas, canvasContext: canvas.getContext('2d'), viewport }).promise;
    page.cleanup();
    document.getElementById('shown').replaceChildren(canvas);
    kept.push(canvas);
    if (kept.length > 3) kept.shift();
  }
  await task.destroy();
  worker.destroy();
  port.terminate();
}
const checkpoint = (label) => fetch('./figure?' + label, { method: 'POST' });
window.onerror = (m) => fetch('./log?' + encodeURIComponent(String(m)), { method: 'POST' });
window.onunhandledrejection = (e) => fetch('./log?' + encodeURIComponent(String(e.reason)), { method: 'POST' });
for (let i = 0; i < COUNT; i += 1) await read(i);
await checkpoint('after warm-up');
for (let i = 1; i <= ${OPENS}; i += 1) {
  await read(i);
  if (i % 10 === 0) await checkpoint('after ' + i + ' opens');
}
await checkpoint('done');
</script>`;

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-soak-floor-'));
let child = null;
let first = null;
let finished;
const done = new Promise((r) => { finished = r; });
const server = createServer(async (req, res) => {
  const [path, label] = req.url.split('?');
  if (path === '/') res.writeHead(200, { 'content-type': 'text/html' }).end(PAGE);
  else if (path.endsWith('.mjs')) res.writeHead(200, { 'content-type': 'text/javascript' }).end(readFileSync(join(ENGINE_BUILD, basename(path))));
  else if (path.startsWith('/doc/')) res.writeHead(200, { 'content-type': 'application/pdf' }).end(readFileSync(docs[Number(basename(path))]));
  else if (path === '/log') {
    console.log('  page:', decodeURIComponent(label));
    res.writeHead(204).end();
  } else if (path === '/figure') {
    const name = decodeURIComponent(label);
    if (name === 'done') {
      res.writeHead(204).end();
      finished();
      return;
    }
    await sleep(RELEASE_WAIT_MS);
    const m = treeMemory(child.pid);
    first ??= m.pss;
    const growth = (((m.pss - first) / first) * 100).toFixed(1);
    console.log(`  ${name.padEnd(16)} PSS ${mib(m.pss)} MiB (${m.processes.map((p) => `${p.name} ${mib(p.pss)}`).join(', ')}), ${growth} % since the warm-up`);
    res.writeHead(204).end();
  } else res.writeHead(404).end();
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
try {
  const bare = process.env.BARE_BIN ?? buildBareWindow(dir);
  console.log(`soak floor: a bare window, ${OPENS} opens of ${PAGES} pages over ${docs.map((d) => basename(d)).join(', ')}, load average ${loadavg()[0].toFixed(1)}`);
  child = spawn(bare, [`http://127.0.0.1:${server.address().port}/`], { env: { ...process.env, XDG_DATA_HOME: dir }, stdio: 'ignore' });
  await done;
} finally {
  child?.kill('SIGTERM');
  if (child) await new Promise((r) => child.once('exit', r));
  server.close();
  rmSync(dir, { recursive: true, force: true });
}

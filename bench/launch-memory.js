// Memory with a document open, by process and by what the page holds, and
// its growth while reading: launch with a PDF, let the follow-up work end,
// then turn pages (showing them one after another, neighbours rendered) and
// open the document again and again. Proportional set size (PSS) of the
// program and every process below it. Prints figures; never fails.
//
//   scripts/with-display.sh node bench/launch-memory.js [PDF] [turns] [opens]
//
// PDF defaults to octave.pdf; 200 turns and 20 opens. DRIFTLEAF_BIN measures
// another build of the program.
import { existsSync } from 'node:fs';
import { basename } from 'node:path';
import { HOST_BIN, sleep, withSettledDocument } from '../tests/support/host-driver.js';
import { treeMemory } from './process-memory.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const TURNS = Number(process.argv[3] ?? 200);
const OPENS = Number(process.argv[4] ?? 20);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const mib = (kib) => (kib / 1024).toFixed(0);

function report(label, pid, page) {
  const mem = treeMemory(pid);
  const byName = new Map();
  for (const p of mem.processes) byName.set(p.name, (byName.get(p.name) ?? 0) + p.pss);
  const parts = [...byName].map(([name, pss]) => `${name} ${mib(pss)}`).join(', ');
  console.log(`${label.padEnd(28)} PSS ${mib(mem.pss).padStart(4)} MiB (${parts}); ` +
    `canvases held: ${page.canvases} of ${(page.canvasBytes / 1048576).toFixed(0)} MiB`);
  return mem.pss;
}

// In the page: what it holds in canvases (render cache and page host).
function pageHoldings() {
  return import('./view/render.js').then(({ renderCache }) => {
    const canvases = new Set([...document.querySelectorAll('canvas')]);
    for (const key of renderCache.keys()) canvases.add(renderCache.entries.get(key).canvas);
    let canvasBytes = 0;
    for (const c of canvases) canvasBytes += c.width * c.height * 4;
    return { canvases: canvases.size, canvasBytes };
  });
}

if (!existsSync(DOC)) {
  console.log(`benchmark could not run: ${DOC} is missing`);
} else {
  await withSettledDocument(DOC, BIN, async (host) => {
    console.log(`${basename(DOC)} open in ${basename(BIN)}:`);
    const open = report('after the launch', host.pid, await host.run(pageHoldings));
    const pages = await host.run(() => import('./core/state.js').then(({ state }) => state.pdfDoc.numPages));
    for (let i = 0; i < TURNS; i += 1) {
      await host.run(async (n) => {
        await (await import('./view/page-view.js')).showPage(n);
        await new Promise((done) => { setTimeout(done, 150); }); // the neighbours too
      }, 1 + (i % pages));
    }
    await sleep(2000);
    report(`after ${TURNS} shown pages`, host.pid, await host.run(pageHoldings));
    for (let i = 0; i < OPENS; i += 1) {
      await host.run((path) => import('./open/open.js').then(({ openPath }) => openPath(path)), DOC);
    }
    await sleep(6000);
    const end = report(`after ${OPENS} more opens`, host.pid, await host.run(pageHoldings));
    console.log(`growth over the launch figure: ${(((end - open) / open) * 100).toFixed(1)} %`);
  });
}

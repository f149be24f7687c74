// The engine's share of a launch's first page, in the real program: a fresh
// engine document (its own worker) made from the launch document's bytes,
// timed step by step (worker up, document parsed, page 1's drawing
// operations, page 1 drawn on a canvas at the size the reader shows it),
// with the engine's options as the reader sets them and with variants.
// Prints figures; never fails.
//   scripts/with-display.sh node bench/engine-first-page.js [PDF] [runs]
import { loadavg } from 'node:os';
import { documentsShown, startHost } from '../tests/support/host-driver.js';
import { median } from './host-bench-server.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const RUNS = Number(process.argv[3] ?? 3);
const VARIANTS = {
  reader: {},
  'no font faces (glyphs as paths)': { disableFontFace: true },
};

const host = await startHost({ args: [DOC] });
try {
  await documentsShown(host, 1, 120000);
  console.log(`engine steps for page 1 of ${DOC}, median of ${RUNS}, load average ${loadavg()[0].toFixed(1)}`);
  for (const [label, options] of Object.entries(VARIANTS)) {
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      runs.push(await host.run(async (extra) => {
        const { PDF_OPTIONS } = await import('./core/engine.js');
        const { state } = await import('./core/state.js');
        const lib = await import('../vendor/pdfjs/pdf.min.mjs');
        const data = await state.pdfDoc.getData();
        const at = [performance.now()];
        const port = new Worker(new URL('../vendor/pdfjs/pdf.worker.min.mjs', location.href), { type: 'module' });
        await new Promise((r) => port.addEventListener('message', r, { once: true }));
        at.push(performance.now());
        const worker = new lib.PDFWorker({ port });
        const doc = await lib.getDocument({ data, ...PDF_OPTIONS, ...extra, worker }).promise;
        at.push(performance.now());
        const page = await doc.getPage(1);
        const viewport = page.getViewport({ scale: (innerHeight - 20) / page.getViewport({ scale: 1 }).height });
        await page.getOperatorList();
        at.push(performance.now());
        const canvas = document.createElement('canvas');
        canvas.width = Math.round(viewport.width);
        canvas.height = Math.round(viewport.height);
        await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
        at.push(performance.now());
        await doc.loadingTask.destroy();
        worker.destroy();
        port.terminate();
        return at.slice(1).map((t, k) => t - at[k]);
      }, options));
    }
    const steps = ['worker up', 'parsed', 'operators', 'drawn'];
    console.log(`  ${label.padEnd(34)} ${steps.map((s, k) => `${s} ${median(runs.map((r) => r[k])).toFixed(0)} ms`).join(', ')}`);
  }
} finally {
  await host.close();
}

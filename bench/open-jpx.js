// JPEG 2000 pages with and without JavaScriptCore's relaxed-SIMD option.
// pdf.js decodes JPX with openjpeg.wasm, which WebKitGTK 2.50 compiles only
// with JSC_useWasmRelaxedSIMD=1; without it pdf.js falls back to its
// JavaScript decoder. For each setting this prints whether the decoder
// compiles and the time to load a document and render its first page at
// scale 1, for a page with a photo-like 2400 x 1800 JPX image (about 5 MB)
// and for the same page without it (median of the runs, each on a fresh
// engine document).
//
//   scripts/with-display.sh node bench/open-jpx.js [runs]
import { startHost } from '../tests/support/host-driver.js';
import { buildPdf, jpxImage } from '../tests/support/pdf-fixtures.js';

const runs = Number(process.argv[2] ?? 3);
const docs = {
  'with JPX image': buildPdf({ pages: 2, jpx: jpxImage(2400, 1800) }).toString('base64'),
  'without      ': buildPdf({ pages: 2 }).toString('base64'),
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function loadAndRender(b64) {
  return (async () => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { loadEngineDocument, releaseDocument } = await import('./core/engine.js');
    const start = performance.now();
    const doc = await loadEngineDocument(bytes);
    const page = await doc.getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const canvas = document.createElement('canvas');
    canvas.width = viewport.width;
    canvas.height = viewport.height;
    await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
    const ms = performance.now() - start;
    await releaseDocument(doc);
    return ms;
  })();
}

function compileDecoder() {
  return (async () => {
    const bytes = await (await fetch('./vendor/pdfjs/wasm/openjpeg.wasm')).arrayBuffer();
    try {
      await WebAssembly.compile(bytes);
      return 'openjpeg.wasm compiles';
    } catch (err) {
      return `openjpeg.wasm refused (${err.message.split(':').pop().trim()})`;
    }
  })();
}

for (const setting of ['0', '1']) {
  const host = await startHost({ env: { JSC_useWasmRelaxedSIMD: setting } });
  try {
    await host.run(async () => { await (await import('./app.js')).start(); });
    const times = Object.fromEntries(Object.keys(docs).map((k) => [k, []]));
    for (let i = 0; i < runs; i++) {
      for (const [label, b64] of Object.entries(docs)) times[label].push(await host.run(loadAndRender, b64));
    }
    console.log(`JSC_useWasmRelaxedSIMD=${setting}: ${await host.run(compileDecoder)}`);
    for (const [label, list] of Object.entries(times)) {
      console.log(`  load + render page 1 ${label}: ${median(list).toFixed(0)} ms (runs: ${list.map((x) => x.toFixed(0)).join(', ')})`);
    }
  } finally {
    await host.close();
  }
}

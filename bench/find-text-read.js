// How fast the engine reads a long document's text, without the find
// controller: every page's text read (a few pages in flight per worker) from
// the reader's own document, from one document of its own, and from two
// documents of their own reading halves side by side. Run under
// scripts/with-display.sh; prints figures beside `pdftotext PDF -`.
//
//   scripts/with-display.sh node bench/find-text-read.js [PDF]
import { execSync } from 'node:child_process';
import { loadavg } from 'node:os';
import { documentsShown, eventually, sleep, startHost } from '../tests/support/host-driver.js';

const pdf = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';

// Starts the reading in the page; its figures land in window.__readBench,
// read by polling (a reading outlasts a script call).
async function readAll(host, mode) {
  await host.run((how) => {
    window.__readBench = null;
    (async () => {
    const [{ state }, engine, { readTextContent }] = await Promise.all([
      import('./core/state.js'), import('./core/engine.js'), import('./view/page-text.js')]);
    const n = state.pdfDoc.numPages;
    const t0 = performance.now();
    const docs = [];
    if (how === 'reader') docs.push(state.pdfDoc);
    else {
      const count = how === 'two' ? 2 : 1;
      for (let i = 0; i < count; i++) docs.push(await engine.loadEngineDocument(await state.pdfDoc.getData()));
    }
    const loaded = performance.now() - t0;
    let next = 1;
    const lane = async (doc) => {
      while (next <= n) {
        const num = next++;
        const page = await doc.getPage(num);
        await readTextContent(page, { disableNormalization: true });
      }
    };
    await Promise.all(docs.flatMap((doc) => [lane(doc), lane(doc), lane(doc)]));
    const all = performance.now() - t0;
    if (how !== 'reader') await Promise.all(docs.map((d) => engine.releaseDocument(d)));
    window.__readBench = { loaded: Math.round(loaded), all: Math.round(all) };
    })();
  }, mode);
  return eventually(() => host.run(() => window.__readBench), 600000);
}

const rows = [];
for (const mode of (process.argv[3] ?? 'reader,one,two').split(',')) {
  const host = await startHost({ args: [pdf] });
  try {
    await documentsShown(host);
    await sleep(3000);
    const r = await readAll(host, mode);
    const t0 = performance.now();
    execSync(`pdftotext '${pdf}' - >/dev/null`);
    rows.push({ mode, ...r, tool: Math.round(performance.now() - t0), load: loadavg()[0].toFixed(1) });
  } finally {
    await host.close();
  }
}
console.log(`text of every page of ${pdf}, ms`);
for (const r of rows) console.log(`${r.mode.padEnd(7)} load ${r.load}: documents loaded ${r.loaded}, all read ${r.all}; pdftotext ${r.tool}`);

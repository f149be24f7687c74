// Spread detection, part zoom and wheel zoom: figures only.
//   - open to first page and open to detection result, for a 1,000-page
//     portrait document and a scanned-spread document;
//   - a part key (U) to the section mounted and painted, uncached and cached;
//   - renders per Ctrl+wheel burst of ten steps.
//
//   node bench/spread-zoom.js                                 (headless Chromium)
//   scripts/with-display.sh node bench/spread-zoom.js --host  (the real program)
import { loadavg, tmpdir } from 'node:os';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startHarness, openReader } from '../tests/support/browser.js';
import { startHost } from '../tests/support/host-driver.js';
import { makePdf } from '../tests/support/pdf-pages.js';
import { scannedSpreadPdf } from '../tests/support/spread-fixtures.js';

const HOSTED = process.argv.includes('--host');
const ROUNDS = 5;

// In the page: opens a document (by path, or from base64 bytes) and times
// the first view and the detection result from the start of the open.
async function timeOpen({ path, name, base64 }) {
  const { openPath, openData } = await import('./open/open.js');
  const before = performance.getEntriesByName('spread-detected').length;
  const t0 = performance.now();
  if (path) await openPath(path);
  else {
    const bin = atob(base64);
    await openData(Uint8Array.from(bin, (c) => c.charCodeAt(0)), name, bin.length);
  }
  while (performance.getEntriesByName('spread-detected').length === before) {
    await new Promise((r) => { setTimeout(r, 5); });
  }
  const shown = performance.getEntriesByName('document-shown').at(-1).startTime;
  const detected = performance.getEntriesByName('spread-detected').at(-1);
  return { shown: shown - t0, detected: detected.startTime - t0, preSpread: detected.detail.preSpread };
}

// In the page: key U to the section mounted, and to the next frame after
// it (painted), `rounds` times uncached (part sections dropped from the
// cache) and cached.
async function partLatency(rounds) {
  const { state } = await import('./core/state.js');
  const { renderCache } = await import('./view/render.js');
  const frame = () => new Promise((r) => { requestAnimationFrame(() => r()); });
  const key = (k) => document.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
  const host = document.getElementById('pageHost');
  const mounted = () => new Promise((resolve) => {
    const obs = new MutationObserver(() => {
      if (host.querySelector('.part-zoom-wrap')) { obs.disconnect(); resolve(performance.now()); }
    });
    obs.observe(host, { childList: true });
  });
  const once = async () => {
    const t0 = performance.now();
    const mount = mounted();
    key('u');
    const tMount = await mount;
    await frame();
    const ms = { mounted: tMount - t0, painted: performance.now() - t0 };
    key('Escape');
    while (state.partZoom || host.querySelector('.part-zoom-wrap')) await frame();
    return ms;
  };
  const uncached = [];
  const cached = [];
  for (let i = 0; i < rounds; i += 1) {
    for (const k of renderCache.keys()) if (String(k).startsWith('pz')) renderCache.entries.delete(k);
    uncached.push(await once());
    cached.push(await once());
  }
  return { uncached, cached };
}

// In the page: a burst of ten Ctrl+wheel steps 30 ms apart; counts render
// generations, view shows and canvases rendered until things settle.
async function wheelBurst() {
  const { state } = await import('./core/state.js');
  const { on } = await import('./core/events.js');
  const { renderCache } = await import('./view/render.js');
  const store = renderCache.store.bind(renderCache);
  let canvases = 0;
  renderCache.store = (...a) => { canvases += 1; return store(...a); };
  let shows = 0;
  const off = on('view-shown', () => { shows += 1; });
  const seq = state.renderSeq;
  const stage = document.getElementById('stage');
  const sleep = (ms) => new Promise((r) => { setTimeout(r, ms); });
  for (let i = 0; i < 10; i += 1) {
    stage.dispatchEvent(new WheelEvent('wheel', { deltaY: -100, ctrlKey: true, bubbles: true, cancelable: true }));
    await sleep(30);
  }
  await sleep(1500);
  off();
  renderCache.store = store;
  return { generations: state.renderSeq - seq, shows, canvases, zoom: state.userZoom };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-spread-'));
const docs = [
  { name: 'portrait-1000.pdf', bytes: makePdf({ pages: 1000 }) },
  { name: 'scanned-40.pdf', bytes: scannedSpreadPdf({ spreads: 40, dpi: 100 }) },
];
for (const d of docs) {
  d.path = join(dir, d.name);
  writeFileSync(d.path, d.bytes);
}

let run;
let close;
if (HOSTED) {
  const host = await startHost({ args: [] });
  await host.run(async () => { await (await import('./app.js')).start(); });
  run = (fn, arg) => host.run(fn, arg);
  close = () => host.close();
} else {
  const harness = await startHarness();
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: 1280, height: 800 });
  run = (fn, arg) => r.page.evaluate(fn, arg);
  close = async () => { await r.close(); await harness.close(); };
}

try {
  console.log(`${HOSTED ? 'the real program' : 'headless Chromium 1280 x 800'}, load average ${loadavg()[0].toFixed(1)}`);
  for (const d of docs) {
    const rounds = [];
    for (let i = 0; i < ROUNDS; i += 1) {
      rounds.push(await run(timeOpen, HOSTED ? { path: d.path } : { name: d.name, base64: d.bytes.toString('base64') }));
    }
    console.log(`${d.name} (${(d.bytes.length / 1024).toFixed(0)} KiB): first page ${ms(median(rounds.map((x) => x.shown)))}, `
      + `detection result ${ms(median(rounds.map((x) => x.detected)))} (medians of ${ROUNDS}), scanned spread: ${rounds[0].preSpread}`);
  }
  // Parts on the portrait document, upright single pages.
  const portrait = docs[0];
  await run(timeOpen, HOSTED ? { path: portrait.path } : { name: portrait.name, base64: portrait.bytes.toString('base64') });
  const part = await run(partLatency, ROUNDS);
  const both = (xs) => `${ms(median(xs.map((x) => x.mounted)))} mounted, ${ms(median(xs.map((x) => x.painted)))} painted`;
  console.log(`key U to section: uncached ${both(part.uncached)}; cached ${both(part.cached)} (medians of ${ROUNDS})`);
  const burst = await run(wheelBurst);
  console.log(`Ctrl+wheel burst of 10 steps: ${burst.generations} render generation, ${burst.shows} view shown, `
    + `${burst.canvases} canvases rendered within 1.5 s (the view, then its neighbours), zoom ${(burst.zoom * 100).toFixed(0)} %`);
} finally {
  await close();
  rmSync(dir, { recursive: true, force: true });
}

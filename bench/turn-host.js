// Page-turn benchmark in the real program (run under scripts/with-display.sh):
//   - milliseconds from a real key event to the new view's canvas mounted,
//     when the neighbour is already in the render cache;
//   - frames per second and the longest frame during slide and curl turns
//     at a 1100 x 800 window, and beside them those of the shown canvas
//     moved alike with none of the reader's work, for scale.
// After the turns, and again once the web process has had a memory check,
// the proportional and unique set size of the program and its processes. Prints figures; never fails on a time.
//
//   scripts/with-display.sh node bench/turn-host.js [turns per style] [PDF] [--no-compositing] [--no-saves] [--no-text]
//
// PDF (a document of more than twice the turns' pages) replaces the
// generated one, whose pages hold little text; --no-text shows the pages
// without their text layer, to weigh what the text costs.
// --no-compositing runs the web view without accelerated compositing
// (WEBKIT_DISABLE_COMPOSITING_MODE=1), for comparison on machines whose GL
// is a software renderer (Xvfb, llvmpipe). --no-saves keeps the page from
// saving (a save follows every turn), to compare turns with and without them.
// DRIFTLEAF_BIN times another build.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, sleep, startHost } from '../tests/support/host-driver.js';
import { treeMemory } from './process-memory.js';
import { makePdf } from '../tests/support/pdf-pages.js';
import {
  installProbes, resetProbes, turnFinished, documentShown, report, webdriver, pressKey, ARROW_RIGHT,
  bareSlides, reportFrames,
} from './turn-probes.js';

const RELEASE_WAIT_MS = 10000;

const TURNS = Number(process.argv.find((a) => /^\d+$/.test(a))) || 12;
const NO_COMPOSITING = process.argv.includes('--no-compositing');
const NO_SAVES = process.argv.includes('--no-saves');
const NO_TEXT = process.argv.includes('--no-text');
const GIVEN_PDF = process.argv.slice(2).find((a) => a.endsWith('.pdf'));

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
const pdf = GIVEN_PDF ?? join(dir, 'bench.pdf');
if (!GIVEN_PDF) writeFileSync(pdf, makePdf({ pages: TURNS * 2 + 4 }));
const host = await startHost({ bin: process.env.DRIFTLEAF_BIN ?? HOST_BIN, args: [pdf], env: NO_COMPOSITING ? { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } : {} });
try {
  await webdriver(host, 'POST', '/window/rect', { width: 1100, height: 800 }).catch(() => {});
  for (let i = 0; i < 200 && !(await host.run(documentShown)); i += 1) await sleep(50);
  const size = await host.run(() => [window.innerWidth, window.innerHeight, window.devicePixelRatio]);
  await host.run(installProbes);
  if (NO_SAVES) await host.run(async () => { (await import('./core/store.js')).store.flush = async () => {}; });
  if (NO_TEXT) await host.run(async () => { (await import('./view/page-text.js')).setPageTextShown(false); });
  console.log(`window ${size[0]} x ${size[1]} at pixel ratio ${size[2]}, ${TURNS} turns per style, ` +
    `compositing ${NO_COMPOSITING ? 'forced off' : 'as the host chooses'}, saves ${NO_SAVES ? 'off' : 'on'}, ` +
    `text layer ${NO_TEXT ? 'off' : 'on'}, ${GIVEN_PDF ?? 'generated pages'}, ` +
    `load average ${loadavg()[0].toFixed(1)}`);
  for (const style of ['slide', 'curl']) {
    await host.run(resetProbes, style);
    for (let i = 0; i < TURNS; i += 1) {
      await sleep(400); // the neighbour pre-render (after 60 ms) has finished
      await pressKey(host, ARROW_RIGHT);
      await host.run(turnFinished);
    }
    const probe = await host.run(() => window.__turnProbe);
    report(style, probe);
  }
  // What the engine gives a plain moving canvas in this window, for scale.
  reportFrames('bare slide (the shown canvas moved, no reader work)', await host.run(bareSlides, TURNS, 300));
  const memoryLine = (when) => {
    const mem = treeMemory(host.pid);
    console.log(`memory ${when}: PSS ${(mem.pss / 1024).toFixed(1)} MiB, RSS ${(mem.rss / 1024).toFixed(1)} MiB, ` +
      `USS ${(mem.uss / 1024).toFixed(1)} MiB (PSS/USS ${mem.processes.map((p) => `${p.name} ${(p.pss / 1024).toFixed(0)}/${(p.uss / 1024).toFixed(0)}`).join(', ')})`);
  };
  await sleep(2000); // the last view's text and neighbours are in place
  memoryLine('after the turns');
  // The web process gives freed memory back at its next memory check (every
  // 10 s): what a reader who stays on the page holds.
  await sleep(RELEASE_WAIT_MS);
  memoryLine(`${(2000 + RELEASE_WAIT_MS) / 1000} s after the turns`);
  if (!NO_TEXT) {
    // What of the text's cost is the shown page's own layer, and what stays.
    await host.run(async () => { (await import('./view/page-text.js')).setPageTextShown(false); });
    await sleep(RELEASE_WAIT_MS);
    memoryLine('with the shown page\'s text taken down, after the next memory check');
  }
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

// How long the page is kept busy while a page's text layer is built: shows
// dense pages of a PDF one at a time, lets the neighbours be drawn, then
// builds the view's text layer again and, until it is up, pings the page's
// task queue; the longest gap between two pings is how
// late a key pressed during the build would be acted on. Also the count of
// text pieces and the time the layer took. Prints figures; never fails.
//
//   scripts/with-display.sh node bench/text-layer-tasks.js [PDF] [first page] [pages]
//
// PDF defaults to octave.pdf from page 1120 (its index), 10 pages. DRIFTLEAF_BIN measures
// another build of the program.
import { existsSync } from 'node:fs';
import { basename } from 'node:path';
import { loadavg } from 'node:os';
import { HOST_BIN, sleep, withSettledDocument } from '../tests/support/host-driver.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const FIRST = Number(process.argv[3] ?? 1120);
const PAGES = Number(process.argv[4] ?? 10);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;

if (!existsSync(DOC)) {
  console.log(`benchmark could not run: ${DOC} is missing`);
} else {
  await withSettledDocument(DOC, BIN, async (host) => {
    const runs = [];
    for (let p = FIRST; p < FIRST + PAGES; p += 1) {
      runs.push(await host.run(async (n) => {
        const { on, emit } = await import('./core/events.js');
        const { showPage } = await import('./view/page-view.js');
        let longest = 0;
        let last = performance.now();
        let pinging = true;
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (pinging) channel.port2.postMessage(null);
        };
        await showPage(n);
        await new Promise((done) => { setTimeout(done, 1500); }); // neighbours drawn, first layer up
        const shown = new Promise((resolve) => {
          const off = on('page-text-shown', (d) => { off(); resolve(d.textDivs.length); });
        });
        const start = performance.now();
        last = start;
        channel.port2.postMessage(null);
        emit('view-shown', { page: n }); // the view's text is built anew
        const pieces = await shown;
        pinging = false;
        channel.port1.close();
        return { page: n, pieces, ms: performance.now() - start, longest };
      }, p));
      await sleep(300);
    }
    const sorted = runs.map((r) => r.longest).sort((a, b) => a - b);
    console.log(`${basename(DOC)} pages ${FIRST}-${FIRST + PAGES - 1} in ${basename(BIN)}, load average ${loadavg()[0].toFixed(1)}:`);
    for (const r of runs) {
      console.log(`  page ${r.page}: ${r.pieces} pieces, layer up in ${r.ms.toFixed(0)} ms, longest task ${r.longest.toFixed(0)} ms`);
    }
    console.log(`longest task while a layer was built: median ${sorted[sorted.length >> 1].toFixed(0)} ms, max ${sorted.at(-1).toFixed(0)} ms`);
  });
}

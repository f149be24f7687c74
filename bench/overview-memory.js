// The page overview on a long book (the Octave manual, or the PDF given):
// how long O takes to show the overview and its first pictures, and the web
// process's memory before, while open (at first, and after walking to page
// 500 with Page Down, drawing the pictures on the way) and after closing it.
// Prints figures; never fails.
//
//   scripts/with-display.sh node bench/overview-memory.js [book.pdf]
import { existsSync } from 'node:fs';
import { sleep, startHost } from '../tests/support/host-driver.js';
import { treeMemory } from './process-memory.js';

const BOOK = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const PAGE_DOWN = '\uE00F';

if (!existsSync(BOOK)) {
  console.log(`${BOOK} is missing (Debian's octave-doc): nothing measured`);
  process.exit(0);
}

const mib = (kb) => (kb / 1024).toFixed(1);
const webPss = (host) => treeMemory(host.pid).processes
  .filter((p) => p.name.startsWith('WebKitWebProces')).reduce((sum, p) => sum + p.pss, 0);

// Resolves once `check` (run in the page) is truthy.
async function until(host, check, arg) {
  for (;;) {
    const value = await host.run(check, arg);
    if (value) return value;
    await sleep(50);
  }
}

// Waits until the pictures of the cells on screen are drawn; the mark.
const drawnOnScreen = (host) => until(host, () => {
  const list = document.getElementById('overviewList');
  const box = list.getBoundingClientRect();
  const cells = [...list.querySelectorAll('[role="option"]')].filter((c) => {
    const r = c.getBoundingClientRect();
    return r.bottom > box.top + 1 && r.top < box.bottom - 1;
  });
  const done = cells.length > 0 && cells.every((c) => c.querySelector('canvas')?.width > 0);
  return done && Number(list.querySelector('[aria-selected="true"]').dataset.page);
});

const host = await startHost({ args: [BOOK] });
try {
  await until(host, () => performance.getEntriesByName('document-shown').length > 0);
  // The reader's first view and its neighbours are drawn.
  await until(host, async () => {
    const { readerRendersRunning, renderCache } = await import('./view/render.js');
    return readerRendersRunning() === 0 && renderCache.size >= 2;
  });
  const before = webPss(host);
  await host.run(() => {
    window.benchKeyAt = null;
    window.addEventListener('keydown', (e) => { if (e.key === 'o') window.benchKeyAt ??= e.timeStamp; }, true);
  });
  await host.pressKey('o');
  await drawnOnScreen(host);
  // Every picture in reach (the rows on screen and one row each way).
  await until(host, () => performance.getEntriesByName('overview-drawn').length > 0);
  const times = await host.run(() => {
    const at = (name) => performance.getEntriesByName(name)[0].startTime;
    return { opened: at('overview-opened') - window.benchKeyAt, drawn: at('overview-drawn') - window.benchKeyAt };
  });
  const openFirst = webPss(host);
  let mark = 1;
  let steps = 0;
  const walkStart = Date.now();
  while (mark < 500) {
    await host.pressKey(PAGE_DOWN);
    steps += 1;
    const from = mark;
    mark = await until(host, async (f) => {
      const list = document.getElementById('overviewList');
      return Number(list.querySelector('[aria-selected="true"]').dataset.page) !== f;
    }, from).then(() => drawnOnScreen(host));
  }
  const walkMs = Date.now() - walkStart;
  const openWalked = webPss(host);
  const canvases = await host.run(() => document.querySelectorAll('#overviewList canvas').length);
  await host.pressKey('\uE00C');
  await until(host, () => document.getElementById('overviewBox').classList.contains('closed'));
  await sleep(1000); // the memory the closed overview gave back settles
  const closed = webPss(host);
  const pages = await host.run(async () => (await import('./core/state.js')).state.pdfDoc.numPages);
  console.log(`overview of ${BOOK} (${pages} pages)`);
  console.log(`  O to overview shown: ${times.opened.toFixed(0)} ms; to every picture in reach drawn: ${times.drawn.toFixed(0)} ms`);
  console.log(`  Page Down x${steps} to page ${mark}, each drawn: ${walkMs} ms; ${canvases} cells with pictures at the end`);
  console.log(`  web process PSS (MiB): before ${mib(before)}, open ${mib(openFirst)}, open at page ${mark} ${mib(openWalked)}, after close ${mib(closed)}`);
} finally {
  await host.close();
}

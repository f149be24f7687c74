// Outline panel and rotation benchmark in browser mode (headless Chromium,
// 1100 x 800). Outline: building the rows of a document with N entries, the
// time from the click on btnOutline until the panel's first frame with its
// rows painted, and the longest frame while the list is scrolled to its end
// step by step (rows are built in batches on the way). Rotation: R to the
// turned view fitted and painted. Prints figures only.
//
//   node bench/panels-browser.js [outline entries]
import { loadavg } from 'node:os';
import { startHarness, openReader } from '../tests/support/browser.js';
import { openBook } from '../tests/support/pdf-pages.js';
import { bigOutline } from '../tests/support/pdf-outline.js';

const ENTRIES = Number(process.argv[2]) || 3000;
const PAGES = 60;

const harness = await startHarness();
try {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: 1100, height: 800 });
  await openBook(r.page, { pages: PAGES, outline: bigOutline(ENTRIES, PAGES) });
  console.log(`headless Chromium 1100 x 800, outline of ${ENTRIES} entries, load average ${loadavg()[0].toFixed(1)}`);

  const build = await r.page.evaluate(async () => {
    const { buildOutline } = await import('./panels/outline.js');
    const t0 = performance.now();
    await buildOutline();
    return performance.now() - t0;
  });
  console.log(`outline build (engine outline + first batch of rows): ${build.toFixed(1)} ms`);

  const open = await r.page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    document.getElementById('btnOutline').click();
    // The frame after the next one has the opened panel painted.
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t0)));
  }));
  console.log(`open panel, click to painted: ${open.toFixed(1)} ms`);

  const scroll = await r.page.evaluate(() => new Promise((resolve) => {
    const list = document.getElementById('outlineList');
    let last = performance.now();
    let longest = 0;
    let frames = 0;
    const t0 = last;
    const step = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      frames += 1;
      list.scrollTop += 400;
      const done = list.scrollTop + list.clientHeight >= list.scrollHeight - 1 && !list.querySelector('.outline-more');
      if (done) resolve({ longest, frames, ms: now - t0, rows: list.querySelectorAll('.outline-item').length });
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }));
  console.log(`scroll to the end, 400 px a frame: ${scroll.frames} frames in ${scroll.ms.toFixed(0)} ms, longest frame ${scroll.longest.toFixed(1)} ms, ${scroll.rows} rows built`);

  await r.page.evaluate(() => document.getElementById('btnOutline').click());
  const times = [];
  for (let i = 0; i < 6; i += 1) {
    await r.page.waitForTimeout(400);
    const ms = await r.page.evaluate(() => new Promise((resolve) => {
      import('./core/events.js').then(({ on }) => {
        const t0 = performance.now();
        const off = on('layout-changed', () => {
          off();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t0)));
        });
        document.getElementById('stage').dispatchEvent(new KeyboardEvent('keydown', { key: 'r', bubbles: true }));
      });
    }));
    times.push(ms);
  }
  times.sort((a, b) => a - b);
  console.log(`rotation, R to turned view fitted and painted: median ${times[3].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (includes the ${120} ms settle wait)`);
  await r.close();
} finally {
  await harness.close();
}

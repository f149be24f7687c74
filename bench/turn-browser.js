// Page-turn benchmark in browser mode (headless Chromium, software
// rendering), for comparison with the real program (bench/turn-host.js):
// key to new canvas mounted for a cached neighbour, frame rate and longest
// frame during slide and curl turns at 1100 x 800. Prints figures only.
//
//   node bench/turn-browser.js [turns per style]
import { loadavg } from 'node:os';
import { startHarness, openReader } from '../tests/support/browser.js';
import { openBook } from '../tests/support/pdf-pages.js';
import { installProbes, resetProbes, turnFinished, report } from './turn-probes.js';

const TURNS = Number(process.argv[2]) || 12;

const harness = await startHarness();
try {
  const r = await openReader(harness);
  await r.page.setViewportSize({ width: 1100, height: 800 });
  await openBook(r.page, { pages: TURNS * 2 + 4 });
  await r.page.evaluate(installProbes);
  console.log(`headless Chromium 1100 x 800, ${TURNS} turns per style, load average ${loadavg()[0].toFixed(1)}`);
  for (const style of ['slide', 'curl']) {
    await r.page.evaluate(resetProbes, style);
    for (let i = 0; i < TURNS; i += 1) {
      await r.page.waitForTimeout(400); // the neighbour pre-render has finished
      await r.page.keyboard.press('ArrowRight');
      await r.page.evaluate(turnFinished);
    }
    report(style, await r.page.evaluate(() => window.__turnProbe));
  }
  await r.close();
} finally {
  await harness.close();
}

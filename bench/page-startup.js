// The reader page's own start-up in the real program, for one or more
// builds side by side: from navigation start to every module evaluated
// (DOMContentLoaded) and to the end of the start-up sequence. Prints
// figures; never fails.
// Run: scripts/with-display.sh node bench/page-startup.js [runs] [binary ...]
import { startHost, HOST_BIN } from '../tests/support/host-driver.js';
import { median } from './host-bench-server.js';

const RUNS = Number(process.argv[2] || 5);
const BINARIES = process.argv.slice(3).length ? process.argv.slice(3) : [HOST_BIN];

async function measure(bin) {
  const host = await startHost({ env: { DRIFTLEAF_TEST_BIN: bin } });
  try {
    return await host.run(async () => {
      const app = await import('./app.js');
      await (app.startup ?? app.start());
      const ended = performance.now();
      const nav = performance.getEntriesByType('navigation')[0];
      return { modules: nav.domContentLoadedEventStart, started: ended };
    });
  } finally {
    await host.close();
  }
}

for (const bin of BINARIES) {
  const runs = [];
  try {
    for (let i = 0; i < RUNS; i++) runs.push(await measure(bin));
  } catch (err) {
    console.log(`${bin}: benchmark could not run: ${err.message}`);
    continue;
  }
  const col = (k) => median(runs.map((r) => r[k])).toFixed(0).padStart(6);
  console.log(`${bin}\n  modules evaluated  median ${col('modules')} ms   start-up ended median ${col('started')} ms`);
}

// Milliseconds from exec to the page's first module running: the real
// program (development mode, page from a loopback server) beside a bare
// WebKitGTK window loading the same page. Prints figures; never fails.
// Run: scripts/with-display.sh node bench/host-startup.js [runs]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DEV_BIN, median, startBenchServer } from './host-bench-server.js';
import { buildBareWindow } from './bare-window.js';

const RUNS = Number(process.argv[2] || 5);
const PAGE = `await fetch('/result', { method: 'POST', body: JSON.stringify({ at: performance.timeOrigin + performance.now() }) });`;

async function timeRuns(label, bin, args, env, bench) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
    const started = Date.now();
    const child = spawn(bin, args, { env: { ...process.env, ...env, XDG_DATA_HOME: dataHome }, stdio: 'ignore' });
    try {
      const { at } = await bench.nextResult(60000);
      times.push(at - started);
    } finally {
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
      rmSync(dataHome, { recursive: true, force: true });
    }
  }
  console.log(`${label.padEnd(34)} median ${median(times).toFixed(0).padStart(6)} ms   runs: ${times.map((t) => t.toFixed(0)).join(', ')}`);
}

const work = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
let bench;
try {
  bench = await startBenchServer(PAGE);
  const bare = buildBareWindow(work);
  console.log(`exec -> first page module, ${RUNS} runs each`);
  await timeRuns('bare WebKitGTK window', bare, ['http://127.0.0.1:8123/bare.html'], { NO_AT_BRIDGE: '1' }, bench);
  await timeRuns('driftleaf (development mode)', DEV_BIN, [], { NO_AT_BRIDGE: '1' }, bench);
} catch (err) {
  console.log(`benchmark could not run: ${err.message}`);
} finally {
  if (bench) bench.server.close();
  rmSync(work, { recursive: true, force: true });
}

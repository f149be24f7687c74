// Milliseconds from exec to the page's first module running: the real
// program (development mode, page from a loopback server) beside a bare
// WebKitGTK window loading the same page. Prints figures; never fails.
// Run: scripts/with-display.sh node bench/host-startup.js [runs]
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DEV_BIN, median, startBenchServer } from './host-bench-server.js';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const RUNS = Number(process.argv[2] || 5);
const PAGE = `await fetch('/result', { method: 'POST', body: JSON.stringify({ at: performance.timeOrigin + performance.now() }) });`;

function buildBare(dir) {
  const out = join(dir, 'bare-window');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-o', out, join(ROOT, 'bench', 'host-bare-window.c'), ...flags]);
  return out;
}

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
  const bare = buildBare(work);
  console.log(`exec -> first page module, ${RUNS} runs each`);
  await timeRuns('bare WebKitGTK window', bare, ['http://127.0.0.1:8123/bare.html'], { NO_AT_BRIDGE: '1' }, bench);
  await timeRuns('driftleaf (development mode)', DEV_BIN, [], { NO_AT_BRIDGE: '1' }, bench);
} catch (err) {
  console.log(`benchmark could not run: ${err.message}`);
} finally {
  if (bench) bench.server.close();
  rmSync(work, { recursive: true, force: true });
}

// Bytes per second of read_pdf_chunk through the real bridge: a 256 MiB file
// read in 16 MiB pieces by the page of the real program, beside `cat` of the
// same file from the page cache. Prints figures; never fails.
// Run: scripts/with-display.sh node bench/host-bridge-throughput.js
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBenchServer } from './host-bench-server.js';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const MIB = 1024 * 1024;
const FILE_SIZE = 256 * MIB;
const PIECE = 16 * MIB;

const work = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
const file = join(work, 'big.pdf');

function writeBigFile() {
  const piece = Buffer.alloc(PIECE);
  for (let i = 0; i < piece.length; i++) piece[i] = (i * 131 + (i >> 9)) & 0xff;
  piece.write('%PDF-1.7\n', 0, 'latin1');
  const fd = openSync(file, 'w');
  for (let written = 0; written < FILE_SIZE; written += PIECE) writeSync(fd, piece);
  closeSync(fd);
}

function catMiBps() {
  execFileSync('sh', ['-c', `cat "${file}" > /dev/null`]);  // warm the page cache
  const started = process.hrtime.bigint();
  execFileSync('sh', ['-c', `cat "${file}" > /dev/null`]);
  const s = Number(process.hrtime.bigint() - started) / 1e9;
  return FILE_SIZE / MIB / s;
}

const PAGE = `
try {
const path = ${JSON.stringify(file)};
const times = [];
let total = 0;
let checksum = 0;
const started = performance.now();
for (let offset = 0; offset < ${FILE_SIZE}; offset += ${PIECE}) {
  const t = performance.now();
  const buf = await window.__DRIFTLEAF__.invoke('read_pdf_chunk', { path, offset, len: ${PIECE} });
  times.push(performance.now() - t);
  if (!(buf instanceof ArrayBuffer)) throw new Error('not an ArrayBuffer');
  total += buf.byteLength;
  checksum = (checksum + new Uint8Array(buf)[buf.byteLength - 1]) & 0xff;
}
const ms = performance.now() - started;
// The same reads over the byte-call scheme, the route used without the
// web-process reader.
const schemeStarted = performance.now();
let schemeTotal = 0;
for (let offset = 0; offset < ${FILE_SIZE}; offset += ${PIECE}) {
  const args = encodeURIComponent(JSON.stringify({ path, offset, len: ${PIECE} }));
  const res = await fetch('driftleaf-ipc://localhost/read_pdf_chunk?args=' + args);
  schemeTotal += (await res.arrayBuffer()).byteLength;
}
const schemeMs = performance.now() - schemeStarted;
await fetch('/result', { method: 'POST', body: JSON.stringify({ total, ms, times, checksum, schemeTotal, schemeMs }) });
} catch (e) {
  await fetch('/result', { method: 'POST', body: JSON.stringify({ error: String(e) }) });
}
`;

let bench;
let child;
try {
  writeBigFile();
  bench = await startBenchServer(PAGE);
  const dataHome = join(work, 'data');
  child = spawn(join(ROOT, 'build', 'driftleaf'), [], {
    env: { ...process.env, DRIFTLEAF_DEV_SERVER: '1', NO_AT_BRIDGE: '1', XDG_DATA_HOME: dataHome },
    stdio: 'ignore',
  });
  const r = await bench.nextResult(600000);
  if (r.error) throw new Error(r.error);
  const bridge = r.total / MIB / (r.ms / 1000);
  const cat = catMiBps();
  console.log(`read_pdf_chunk, ${FILE_SIZE / MIB} MiB in ${PIECE / MIB} MiB pieces`);
  console.log(`  through the bridge: ${bridge.toFixed(1)} MiB/s (${r.ms.toFixed(0)} ms; per piece ${r.times.map((t) => t.toFixed(0)).join(', ')} ms)`);
  console.log(`  over the byte-call scheme (fallback): ${(r.schemeTotal / MIB / (r.schemeMs / 1000)).toFixed(1)} MiB/s (${r.schemeMs.toFixed(0)} ms)`);
  console.log(`  cat from page cache: ${cat.toFixed(1)} MiB/s`);
} catch (err) {
  console.log(`benchmark could not run: ${err.message}`);
} finally {
  if (child) { child.kill('SIGTERM'); await new Promise((r) => child.once('exit', r)); }
  if (bench) bench.server.close();
  rmSync(work, { recursive: true, force: true });
}

// How fast a 256 MiB PDF reaches the page of the real program: read whole
// (the route documents over 64 MiB take) and in 16 MiB read_pdf_chunk
// pieces, beside the page filling a fresh buffer of the same size (both are
// bound by first touch of fresh memory) and `cat` of the file from the page
// cache. Best and median of five rounds. Prints figures; never fails.
// Run: scripts/with-display.sh node bench/host-bridge-throughput.js
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBenchServer } from './host-bench-server.js';
import { readerValues } from '../web/core/values.js';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const MIB = 1024 * 1024;
const FILE_SIZE = 256 * MIB;
const PIECE = readerValues.sizes.readPieceBytes;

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
const { readPdfThroughHost } = await import('/web/core/file-bytes.js');
const path = ${JSON.stringify(file)};
const SIZE = ${FILE_SIZE};
const timed = async (fn) => { const t = performance.now(); await fn(); return performance.now() - t; };
const rounds = { fill: [], whole: [], pieces: [] };
let checksum = 0;
for (let round = 0; round < 5; round++) {
  rounds.fill.push(await timed(async () => { checksum ^= new Uint8Array(SIZE).fill(round + 1)[SIZE - 1]; }));
  rounds.whole.push(await timed(async () => {
    const bytes = await readPdfThroughHost(path, SIZE);
    if (bytes.byteLength !== SIZE) throw new Error('whole read gave ' + bytes.byteLength);
    checksum ^= bytes[SIZE - 1];
  }));
  rounds.pieces.push(await timed(async () => {
    const out = new Uint8Array(SIZE);
    for (let offset = 0; offset < SIZE; offset += ${PIECE}) {
      const buf = await window.__DRIFTLEAF__.invoke('read_pdf_chunk', { path, offset, len: ${PIECE} });
      out.set(new Uint8Array(buf), offset);
    }
    checksum ^= out[SIZE - 1];
  }));
}
await fetch('/result', { method: 'POST', body: JSON.stringify({ rounds, checksum }) });
} catch (e) {
  await fetch('/result', { method: 'POST', body: JSON.stringify({ error: String(e) }) });
}
`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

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
  const cat = catMiBps();
  const rate = (ms) => FILE_SIZE / MIB / (ms / 1000);
  const line = (label, ms) => `  ${label}: best ${rate(Math.min(...ms)).toFixed(0)} MiB/s, median ${rate(median(ms)).toFixed(0)} MiB/s (${ms.map((t) => t.toFixed(0)).join(', ')} ms)`;
  const share = (ms) => `${(100 * Math.min(...r.rounds.fill) / Math.min(...ms)).toFixed(0)} % (best), ${(100 * median(r.rounds.fill) / median(ms)).toFixed(0)} % (median) of the fill`;
  console.log(`${FILE_SIZE / MIB} MiB reaching the page, five rounds`);
  console.log(line('page fills a fresh buffer', r.rounds.fill));
  console.log(`${line('whole document (readPdfThroughHost: host-opened descriptor, pieces read into two buffers and copied into place)', r.rounds.whole)}: ${share(r.rounds.whole)}`);
  console.log(`${line(`${PIECE / MIB} MiB read_pdf_chunk pieces copied into one buffer`, r.rounds.pieces)}: ${share(r.rounds.pieces)}`);
  console.log(`  cat from page cache: ${cat.toFixed(0)} MiB/s`);
} catch (err) {
  console.log(`benchmark could not run: ${err.message}`);
} finally {
  if (child) { child.kill('SIGTERM'); await new Promise((r) => child.once('exit', r)); }
  if (bench) bench.server.close();
  rmSync(work, { recursive: true, force: true });
}

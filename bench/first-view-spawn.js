// What drawing the launch document's first view in the sandboxed helper
// costs: bubblewrap's own start (running `true`), and the helper run plain
// and under bubblewrap (as the host runs it), from start to its answer (the
// document parsed and checked) and to the picture of the page fitted in an
// 1100 x 800 window. The plain run is the helper's work without the sandbox:
// parsing and drawing in the host cost that, less the program's start (the
// row without a document).
//
//   node bench/first-view-spawn.js [PDF...] (default: octave.pdf; RUNS=7)
import { spawn } from 'node:child_process';
import { closeSync, existsSync, lstatSync, openSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT } from '../tests/support/host-driver.js';

const HELPER = join(ROOT, 'build', 'driftleaf-first-view');
const RUNS = Number(process.env.RUNS ?? 7);
const pdfs = process.argv.slice(2).length ? process.argv.slice(2) : ['/usr/share/doc/octave/octave.pdf'];

// The sandbox as helper_launch.cpp sets it up.
function sandboxed(program, args) {
  const argv = ['--unshare-all', '--die-with-parent', '--new-session', '--ro-bind', '/usr', '/usr'];
  for (const top of ['/bin', '/sbin', '/lib', '/lib32', '/lib64', '/libx32']) {
    if (!existsSync(top)) continue;
    if (lstatSync(top).isSymbolicLink()) argv.push('--symlink', readlinkSync(top), top);
    else argv.push('--ro-bind', top, top);
  }
  for (const shared of ['/etc/ld.so.cache', '/etc/fonts', '/var/cache/fontconfig']) argv.push('--ro-bind-try', shared, shared);
  argv.push('--ro-bind', program, '/app/program', '--chdir', '/', '--', '/app/program', ...args);
  return ['/usr/bin/bwrap', argv];
}

// Runs [bin, args] with `pdf` on descriptor 3: ms to the answer, to the picture, to the end.
function timeRun([bin, args], pdf) {
  const fd = pdf ? openSync(pdf, 'r') : 'ignore';
  const started = process.hrtime.bigint();
  const ms = () => Number(process.hrtime.bigint() - started) / 1e6;
  const child = spawn(bin, args, { stdio: ['pipe', 'pipe', 'ignore', fd], env: {} });
  if (pdf) closeSync(fd);
  const times = {};
  let out = Buffer.alloc(0);
  let want = 0;
  child.stdout.on('data', (d) => {
    out = Buffer.concat([out, d]);
    if (!times.answer && out.length >= 32) {
      times.answer = ms();
      if (out.readUInt32LE(4) !== 0) { child.stdin.end(); return; }  // nothing to draw
      // Its page fitted on an 1100 x 800 stage at device scale 1, as the reader fits it.
      const request = Buffer.alloc(24);
      request.writeUInt32LE(out.readUInt32LE(24), 0);
      request.writeUInt32LE(1100, 4);
      request.writeUInt32LE(800, 8);
      request.writeUInt32LE(1, 12);
      request.writeDoubleLE(1, 16);
      child.stdin.end(request);
    }
    // The picture's header gives its size; the pixels follow it.
    if (!want && out.length >= 64) want = 64 + out.readUInt32LE(32 + 12) * out.readUInt32LE(32 + 8);
    if (!times.picture && want && out.length >= want) times.picture = ms();
  });
  return new Promise((resolve) => child.on('close', () => resolve({ ...times, end: ms() })));
}

const median = (xs) => xs.filter((x) => x !== undefined).sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function row(label, run) {
  const results = [];
  for (let i = 0; i < RUNS; i++) results.push(await run());
  const fmt = (k) => (results[0][k] === undefined ? '-' : `${median(results.map((r) => r[k])).toFixed(0)} ms`);
  console.log(`${label.padEnd(44)} answer ${fmt('answer').padStart(7)}  picture ${fmt('picture').padStart(7)}  end ${fmt('end').padStart(7)}`);
}

await row('bubblewrap running true', () => timeRun(sandboxed('/usr/bin/true', []), null));
// Without its page argument the helper answers at once: its start alone
// (exec and linking poppler). Plain run less this is the work that drawing
// in the host process cost.
await row('helper start alone (no document)', () => timeRun([HELPER, []], null));
for (const pdf of pdfs) {
  console.log(pdf);
  await row('  helper, plain', () => timeRun([HELPER, ['1']], pdf));
  await row('  helper, in its sandbox', () => timeRun(sandboxed(HELPER, ['1']), pdf));
}
console.log(`medians of ${RUNS} runs`);

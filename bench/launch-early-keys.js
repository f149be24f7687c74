// Keys pressed at fixed times after the program's exec, in a real launch
// (no WebDriver): which page the reader ends on. Shows from when on input
// given during start-up acts, and that it acts in full.
//
//   scripts/with-display.sh node bench/launch-early-keys.js [PDF] [ms,ms,...] [key,key,...]
//
// Defaults: octave.pdf, presses at 300, 800, 1200, 2000 and 3500 ms, three
// Right presses 60 ms apart (so the reader should end on the page it
// resumed at + 3). Each launch has fresh user folders; the page is read from
// the data file 10 s after the presses. DRIFTLEAF_BIN times another build.
// Prints figures; never fails.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, sleep } from '../tests/support/host-driver.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const OFFSETS = (process.argv[3] ?? '300,800,1200,2000,3500').split(',').map(Number);
const KEYS = (process.argv[4] ?? 'Right,Right,Right').split(',');
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const KEY_GAP_MS = 60;
const READ_AFTER_MS = 10000;

function savedPages(dataHome) {
  const file = join(dataHome, 'com.tamsel.app', 'data.json');
  if (!existsSync(file)) return 'no data file';
  try {
    const pages = Object.values(JSON.parse(readFileSync(file, 'utf8')).progress ?? {}).map((p) => p.page);
    return pages.length ? pages.join(',') : 'none';
  } catch (err) {
    return `unreadable (${err.message})`;
  }
}

console.log(`${BIN} with ${DOC}; keys ${KEYS.join(' ')}; load average ${loadavg()[0].toFixed(1)}`);
console.log('| pressed at (ms from exec) | page saved |\n|---|---|');
for (const at of OFFSETS) {
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-early-keys-'));
  const started = Date.now();
  const child = spawn(BIN, [DOC], { env: { ...process.env, XDG_DATA_HOME: dataHome, NO_AT_BRIDGE: '1' }, stdio: 'ignore' });
  for (const [i, key] of KEYS.entries()) {
    await sleep(Math.max(0, at + i * KEY_GAP_MS - (Date.now() - started)));
    execFileSync('xdotool', ['key', key]);
  }
  await sleep(READ_AFTER_MS);
  console.log(`| ${at} | ${savedPages(dataHome)} |`);
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  rmSync(dataHome, { recursive: true, force: true });
}

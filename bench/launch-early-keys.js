// Keys pressed at fixed times after the program's exec, in a real launch
// (no WebDriver): which page the reader ends on. Shows from when on input
// given during start-up acts, and that it acts in full.
//
//   scripts/with-display.sh node bench/launch-early-keys.js [PDF] [ms,ms,...] [key,key,...]
//
// Keys pressed before the window is on screen reach no window at all, so the
// presses wait for the window if it comes later; the table shows when it came.
// Defaults: octave.pdf, presses at 300, 800, 1200, 2000 and 3500 ms, three
// Right presses 60 ms apart (so the reader should end on the page it
// resumed at + 3). Each launch has fresh user folders; the page is read from
// the data file once it has named one and then not changed for 8 s (60 s at
// most). DRIFTLEAF_BIN times another build.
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
const QUIET_MS = 8000;
const GIVE_UP_MS = 60000;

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
console.log('| asked for (ms from exec) | window on screen | pressed at | page saved |\n|---|---|---|---|');
for (const at of OFFSETS) {
  const dataHome = mkdtempSync(join(tmpdir(), 'driftleaf-early-keys-'));
  const started = Date.now();
  const child = spawn(BIN, [DOC], { env: { ...process.env, XDG_DATA_HOME: dataHome, NO_AT_BRIDGE: '1' }, stdio: 'ignore' });
  let mapped = null;
  while (mapped === null && Date.now() - started < GIVE_UP_MS) {
    try {
      const win = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(child.pid)], { encoding: 'utf8' }).trim().split('\n')[0];
      if (win) {
        mapped = Date.now() - started;
        // As a user's click would: the keys go to the window with the focus.
        execFileSync('xdotool', ['windowactivate', '--sync', win]);
      }
    } catch { await sleep(20); /* not on screen yet */ }
  }
  const pressedAt = Math.max(at, mapped ?? 0);
  for (const [i, key] of KEYS.entries()) {
    await sleep(Math.max(0, pressedAt + i * KEY_GAP_MS - (Date.now() - started)));
    execFileSync('xdotool', ['key', key]);
  }
  let seen = savedPages(dataHome);
  let since = Date.now();
  while (Date.now() - started < GIVE_UP_MS && !(/^\d/.test(seen) && Date.now() - since >= QUIET_MS)) {
    await sleep(200);
    const now = savedPages(dataHome);
    if (now !== seen) { seen = now; since = Date.now(); }
  }
  console.log(`| ${at} | ${mapped ?? 'never'} | ${pressedAt} | ${seen} |`);
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  rmSync(dataHome, { recursive: true, force: true });
}

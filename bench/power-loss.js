// Power-loss drill in the real program (run under scripts/with-display.sh):
// kills the reader with SIGKILL at random moments while it turns and saves
// pages, round after round on the same data folder, and checks each time
// that data.json parses and holds a position no older than the last save
// seen on disk before the kill (tests/support/power-loss.js). Prints the
// rounds, the faults found, the saves seen and the left-over temporary files;
// a fault is reported, never turned into a failing exit.
//
//   scripts/with-display.sh node bench/power-loss.js [rounds, default 200]
//
// SIGINT stops it after the current round and prints the figures so far.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePdf } from '../tests/support/pdf-pages.js';
import { powerLossRound } from '../tests/support/power-loss.js';

const ROUNDS = Number(process.argv.find((a) => /^\d+$/.test(a))) || 200;
const dir = mkdtempSync(join(tmpdir(), 'driftleaf-power-loss-'));
const pdf = join(dir, 'long.pdf');
writeFileSync(pdf, makePdf({ pages: 60 }));
const dataHome = join(dir, 'data');

const totals = { faults: 0, turns: 0, saves: 0, errors: 0 };
let leftOvers = 0;
let done = 0;
const started = Date.now();
// Ctrl-C (SIGINT) ends the run after the current round, with its figures.
let stopping = false;
process.on('SIGINT', () => { stopping = true; });
console.log(`${ROUNDS} rounds, kill 150-2650 ms after the first turn, load average ${loadavg()[0].toFixed(1)}`);
try {
  for (let round = 1; round <= ROUNDS && !stopping; round += 1) {
    const killAfterMs = 150 + Math.floor(Math.random() * 2500);
    try {
      const r = await powerLossRound({ dataHome, pdf, killAfterMs });
      totals.turns += r.turns;
      totals.saves += r.saves;
      leftOvers = r.leftOvers;
      if (r.faults.length) {
        totals.faults += 1;
        console.log(`round ${round} (kill after ${killAfterMs} ms): ${r.faults.join('; ')}`);
      }
    } catch (err) {
      // The round itself could not run (the reader did not start in time, ...).
      totals.errors += 1;
      console.log(`round ${round}: not run: ${err.message.split('\n')[0]}`);
    }
    done = round;
    if (round % 20 === 0) console.log(`  ${round} rounds, ${totals.faults} with faults, ${((Date.now() - started) / round / 1000).toFixed(1)} s per round`);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log(`rounds:                 ${done} of ${ROUNDS}`);
console.log(`rounds with faults:     ${totals.faults}`);
console.log(`rounds not run:         ${totals.errors}`);
console.log(`page turns pressed:     ${totals.turns}`);
console.log(`saves seen on disk:     ${totals.saves}`);
console.log(`left-over temp files:   ${leftOvers} (removed by a load once 10 minutes old)`);
console.log(`time per round:         ${((Date.now() - started) / Math.max(done, 1) / 1000).toFixed(1)} s`);

// Launch with a PDF to its first page on screen, the reader beside Evince,
// measured the same way for both by the shared start-up harness
// (peer-bench.sh: a fresh 1280x800 Xvfb with openbox per run, screenshots
// every 10 ms, the page counts once the window's centre shows a settled
// picture; memory 3 s later). Two launch kinds per program and document:
//   first  fresh user folders every run
//   later  one user folder kept across the runs (the warm-up run fills it)
// Prints the harness's table and the ratios of the medians; never fails.
// With KEYS=1 each program is also handed its next-page key once its page
// has settled (Right for the reader, Page Down for Evince), and the table
// adds when the picture answered it: the time to interactive. The later
// launches then each start from a copy of the folder a launch without a key
// filled, so every one resumes where the first did.
//
//   [KEYS=1] node bench/launch-side-by-side.js [runs] [PDF ...]
//
// PDFs default to octave.pdf, gnuplot.pdf and a 209 MiB PDF made from
// octave.pdf by the harness (kept in the output folder, or BIG_PDF names
// where it is or is to be made). PEER_BENCH names
// the harness (default ../shared/peer-bench/peer-bench.sh beside the
// repository); OUT the
// output folder (default a new folder under /tmp). PROGRAMS limits the
// programs ("driftleaf,evince"); DRIFTLEAF_BIN times another build, and
// BASELINE_BIN adds one more build to compare ("baseline").
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { median } from './host-bench-server.js';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const HARNESS = process.env.PEER_BENCH ?? resolve(ROOT, '../shared/peer-bench/peer-bench.sh');
const RUNS = Number(process.argv[2] ?? 3);
const OUT = process.env.OUT ?? mkdtempSync(join(tmpdir(), 'driftleaf-side-by-side-'));
const WANTED = (process.env.PROGRAMS ?? 'driftleaf,baseline,evince').split(',');

const PROGRAMS = {
  driftleaf: [process.env.DRIFTLEAF_BIN ?? join(ROOT, 'build', 'driftleaf')],
  ...(process.env.BASELINE_BIN ? { baseline: [process.env.BASELINE_BIN] } : {}),
  evince: ['evince'],
};
// Each program's key to the next page (xdotool names).
const NEXT_KEYS = { driftleaf: 'Right', baseline: 'Right', evince: 'Next' };
const READERS = Object.keys(PROGRAMS).filter((name) => name !== 'evince');
const PRESS = process.env.KEYS === '1';

function harness(args) {
  const r = spawnSync(HARNESS, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  return r.status === 0;
}

function documents() {
  const given = process.argv.slice(3);
  if (given.length) return given.map((p) => resolve(p));
  const big = process.env.BIG_PDF ?? join(OUT, 'octave-big.pdf');
  if (!existsSync(big)) harness(['--make-big', '/usr/share/doc/octave/octave.pdf', big, '200']);
  return ['/usr/share/doc/octave/octave.pdf', '/usr/share/doc/gnuplot/gnuplot.pdf', big];
}

function results(dir) {
  const file = join(dir, 'results.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

if (!existsSync(HARNESS)) {
  console.log(`benchmark could not run: no start-up harness at ${HARNESS}`);
} else {
  mkdirSync(OUT, { recursive: true });
  const docs = documents().filter((d) => existsSync(d));
  const dirs = [];
  for (const name of WANTED) {
    const cmd = PROGRAMS[name];
    if (!cmd) continue;
    for (const kind of ['first', 'later']) {
      const dir = join(OUT, `${name}-${kind}`);
      dirs.push(dir);
      for (const doc of docs) {
        // The later launches of each document share one user folder.
        const folder = join(OUT, `user-${name}-${basename(doc)}`);
        let wrap = [];
        if (kind === 'later' && PRESS) {
          // Filled once by a launch without a key, then copied for every run.
          const snapshot = `${folder}-filled`;
          harness(['-n', '0', '-w', '1', '-l', `${name}-fill`, '-o', join(OUT, 'fill'),
            join(ROOT, 'bench', 'with-user-folder.sh'), snapshot, ...cmd, '--', doc]);
          wrap = [join(ROOT, 'bench', 'with-user-folder.sh'), folder, '--from', snapshot];
        } else if (kind === 'later') {
          wrap = [join(ROOT, 'bench', 'with-user-folder.sh'), folder];
        }
        const key = PRESS ? ['-K', NEXT_KEYS[name]] : [];
        harness(['-n', String(RUNS), '-w', '1', ...key, '-l', `${name}-${kind}`, '-o', dir, ...wrap, ...cmd, '--', doc]);
      }
    }
  }
  const rows = dirs.flatMap(results);
  console.log('\nAll runs:');
  harness(['--summary', ...dirs.map((d) => join(d, 'results.jsonl')).filter(existsSync)]);
  const med = (label, doc, key) => {
    const vals = rows.filter((r) => r.label === label && r.doc === doc && r[key] != null).map((r) => r[key]);
    return vals.length ? median(vals) : null;
  };
  const load = rows.map((r) => r.loadavg1).filter((v) => v != null);
  if (load.length) console.log(`\nload average (1 min) at the runs' starts: ${Math.min(...load).toFixed(2)}-${Math.max(...load).toFixed(2)}, median ${median(load).toFixed(2)}`);
  const keyCols = PRESS ? ' reader key answered ms | evince key answered ms | ratio |' : '';
  console.log(`\n| reader | document | launch | reader page ms | evince page ms | ratio |${keyCols} reader PSS MiB | evince PSS MiB |`);
  console.log(`|---|---|---|---|---|---|${PRESS ? '---|---|---|' : ''}---|---|`);
  const ratio = (a, b) => (a && b ? (a / b).toFixed(2) : 'n/a');
  const pss = (label, doc) => { const v = med(label, doc, 'pss_kib'); return v == null ? 'n/a' : (v / 1024).toFixed(0); };
  // A run whose key nothing answered counts as not answered at all.
  const answered = (label, doc) => {
    const runs = rows.filter((r) => r.label === label && r.doc === doc);
    const lost = runs.filter((r) => r.t_react_ms == null).length;
    const v = med(label, doc, 't_react_ms');
    return { v, text: `${v == null ? 'never' : v.toFixed(0)}${lost ? ` (${lost} of ${runs.length} unanswered)` : ''}` };
  };
  for (const reader of READERS.filter((name) => WANTED.includes(name))) {
    for (const doc of docs.map((d) => basename(d))) {
      for (const kind of ['first', 'later']) {
        const ours = med(`${reader}-${kind}`, doc, 't_page_ms');
        const theirs = med(`evince-${kind}`, doc, 't_page_ms');
        let keys = '';
        if (PRESS) {
          const a = answered(`${reader}-${kind}`, doc);
          const b = answered(`evince-${kind}`, doc);
          keys = ` ${a.text} | ${b.text} | ${ratio(a.v, b.v)} |`;
        }
        const fmt = (v) => (v == null ? 'n/a' : v.toFixed(0));
        console.log(`| ${reader} | ${doc} | ${kind} | ${fmt(ours)} | ${fmt(theirs)} | ${ratio(ours, theirs)} |${keys} ${pss(`${reader}-${kind}`, doc)} | ${pss(`evince-${kind}`, doc)} |`);
      }
    }
  }
  console.log(`\nscreenshots, traces and logs: ${OUT}`);
}

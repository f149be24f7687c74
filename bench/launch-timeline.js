// The timeline of a launch with a PDF, for a first launch (empty user
// folders) and a later one (the same folders again), in milliseconds from
// the program's exec:
//   - host side, from /proc and the X display: window mapped, web and
//     network processes started;
//   - page side, from its navigation timing and performance marks:
//     index.html requested and received, first module run, every start-up
//     step done (the language step includes the catalogues), engine worker
//     ready, bytes read, document parsed, page rendered, view mounted;
//   - on screen, from the centre of the window polled every 10 ms: first
//     picture with content, and the first picture of what the window still
//     shows 2.5 s after the first new picture once the view was mounted
//     (the page);
//   - CPU time of the program and its processes when the view was mounted.
// The program runs under WebKitWebDriver (to read the page's marks), which
// adds a little work of its own. Prints figures; never fails.
//
//   scripts/with-display.sh node bench/launch-timeline.js [PDF] [runs]
//
// PDF defaults to octave.pdf from octave-doc; each run is a first and a
// later launch, and the table shows the median of each step over the runs.
// DRIFTLEAF_BIN times another build of the program.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { HOST_BIN, documentsShown, sleep, startHost } from '../tests/support/host-driver.js';
import { testProgram } from '../tests/support/test-programs.js';
import { processTree } from '../tests/support/process-tree.js';
import { median } from './host-bench-server.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const RUNS = Number(process.argv[3] ?? 1);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN; // another build to time
const SETTLE_MS = 2500;
const CONTENT_STD = 20; // luma spread that counts as something shown
const TICKS_PER_SECOND = 100; // USER_HZ on Linux

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

const bootMs = () => Number(/^btime (\d+)$/m.exec(readFileSync('/proc/stat', 'utf8'))[1]) * 1000;
const startedAt = (pid) => bootMs() + (Number(statFields(pid)[19]) / TICKS_PER_SECOND) * 1000;
const comm = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();

// CPU seconds (user + system) of pid and every process below it, in total,
// by process name and by process and thread name (threads of one name
// added up: "WebKitWebProces/JITWorker").
function treeCpu(pid) {
  const byName = {};
  const byThread = {};
  let total = 0;
  for (const p of processTree(pid)) {
    try {
      const f = statFields(p);
      const s = (Number(f[11]) + Number(f[12])) / TICKS_PER_SECOND;
      const name = comm(p);
      byName[name] = (byName[name] ?? 0) + s;
      total += s;
      for (const tid of readdirSync(`/proc/${p}/task`)) {
        const stat = readFileSync(`/proc/${p}/task/${tid}/stat`, 'utf8');
        const tf = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${name}/${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))}`;
        byThread[key] = (byThread[key] ?? 0) + (Number(tf[11]) + Number(tf[12])) / TICKS_PER_SECOND;
      }
    } catch { /* ended meanwhile */ }
  }
  return { total, byName, byThread };
}

function parseWatch(out) {
  const lines = out.trim().split('\n').map((l) => l.split(' '));
  const win = lines.find((l) => l[0] === 'window');
  const frames = lines.filter((l) => l[0] === 'frame')
    .map(([, at, std, dark, white, hash]) => ({ at: Number(at), std: Number(std), dark: Number(dark), white: Number(white), hash }));
  return { windowAt: win ? Number(win[1]) : null, frames };
}

// Starts the screen watcher: seen() is what it recorded so far; stop() ends
// it and resolves with all of it.
function watchScreen() {
  const child = spawn(testProgram('screen-watch', ['x11']), ['600'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  let stopped = null;
  return {
    seen: () => parseWatch(out),
    stop: () => stopped ??= new Promise((resolve) => {
      child.once('exit', () => resolve(parseWatch(out)));
      child.kill('SIGTERM');
    }),
  };
}

// What the page recorded: its marks and navigation timing on the epoch clock.
function pageTimeline() {
  const o = performance.timeOrigin;
  const nav = performance.getEntriesByType('navigation')[0];
  const marks = performance.getEntriesByType('mark').map((m) => ({ name: m.name, at: o + m.startTime, detail: m.detail ?? null }));
  const resources = performance.getEntriesByType('resource');
  return {
    marks,
    requested: nav ? o + nav.requestStart : null,
    received: nav ? o + nav.responseEnd : null,
    navStart: o,
    requests: resources.length + 1,
  };
}

async function launch(userDir) {
  const env = {
    XDG_DATA_HOME: join(userDir, 'data'),
    XDG_CACHE_HOME: join(userDir, 'cache'),
    XDG_CONFIG_HOME: join(userDir, 'config'),
  };
  const watch = watchScreen();
  await sleep(200); // the watcher is polling before the program starts
  let host;
  try {
    host = await startHost({ args: [DOC], env, timeoutMs: 120000, bin: BIN });
    const pid = host.pid;
    const exec = startedAt(pid);
    await documentsShown(host, 1, 120000);
    const shownAt = await host.run(() => performance.timeOrigin + performance.getEntriesByName('document-shown')[0].startTime);
    const cpu = treeCpu(pid);
    const children = processTree(pid).slice(1).map((p) => {
      try { return { name: comm(p), at: startedAt(p) }; } catch { return null; }
    }).filter(Boolean);
    // On a busy machine the mounted view can reach the screen seconds
    // later: wait for a new picture after the mount, then let it settle.
    for (let i = 0; i < 200 && !watch.seen().frames.some((f) => f.at > shownAt); i += 1) await sleep(100);
    await sleep(SETTLE_MS);
    const page = await host.run(pageTimeline);
    const screen = await watch.stop();
    return { exec, cpu, children, page, screen };
  } finally {
    await watch.stop().catch(() => {});
    if (host) await host.close();
  }
}

// Milliseconds from exec of every step of one launch.
function steps(run) {
  const rows = new Map();
  const add = (name, at) => { if (at && !rows.has(name)) rows.set(name, at - run.exec); };
  add('window mapped', run.screen.windowAt);
  for (const c of run.children) add(`${c.name} started`, c.at);
  add('index.html requested', run.page.requested);
  add('index.html received', run.page.received);
  for (const m of run.page.marks) add(m.name, m.at);
  const frames = run.screen.frames.filter((f) => f.at >= run.exec);
  const content = frames.find((f) => f.std >= CONTENT_STD);
  add('first content on screen', content?.at);
  const last = frames.at(-1);
  if (last) {
    let i = frames.length - 1;
    while (i > 0 && frames[i - 1].hash === last.hash) i -= 1;
    add('final picture on screen', frames[i].at);
  }
  return rows;
}

function printTable(label, runs) {
  const all = runs.map(steps);
  const names = [...new Set(all.flatMap((r) => [...r.keys()]))];
  const med = (name) => median(all.map((r) => r.get(name)).filter((v) => v !== undefined));
  names.sort((a, b) => med(a) - med(b));
  console.log(`\n${label} launch (median of ${runs.length}; ms from exec)`);
  for (const name of names) console.log(`  ${name.padEnd(40)} ${med(name).toFixed(0).padStart(7)}`);
  const bytes = runs[0].page.marks.find((m) => m.name === 'document-bytes-read')?.detail;
  console.log(`  ${'CPU s up to the view mounted'.padEnd(40)} ${median(runs.map((r) => r.cpu.total)).toFixed(2).padStart(7)}` +
    ` (${Object.keys(runs[0].cpu.byName).map((n) => `${n} ${median(runs.map((r) => r.cpu.byName[n] ?? 0)).toFixed(2)}`).join(', ')})`);
  const threads = Object.keys(runs[0].cpu.byThread)
    .map((n) => [n, median(runs.map((r) => r.cpu.byThread[n] ?? 0))])
    .filter(([, v]) => v >= 0.02).sort((a, b) => b[1] - a[1]);
  console.log(`  threads: ${threads.map(([n, v]) => `${n} ${v.toFixed(2)}`).join(', ')}`);
  console.log(`  page requests: ${runs[0].page.requests}, document bytes read: ${bytes ?? 'n/a'}`);
}

if (!existsSync(DOC)) {
  console.log(`benchmark could not run: ${DOC} is missing`);
} else {
  console.log(`launch timeline of ${basename(DOC)} (${(statSync(DOC).size / 1048576).toFixed(1)} MiB), ` +
    `${RUNS} run(s), load average ${loadavg()[0].toFixed(1)}`);
  const first = [];
  const later = [];
  for (let i = 0; i < RUNS; i += 1) {
    const userDir = mkdtempSync(join(tmpdir(), 'driftleaf-timeline-'));
    try {
      first.push(await launch(userDir));
      later.push(await launch(userDir));
    } catch (err) {
      console.log(`run failed: ${err.message.split('\n')[0]}`);
    } finally {
      // The web processes may still be writing their caches as they end.
      try { rmSync(userDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch { /* left in tmp */ }
    }
  }
  if (first.length) printTable('first', first);
  if (later.length) printTable('later', later);
}

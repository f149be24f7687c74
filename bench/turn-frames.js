// What a page turn's frames do in the real program (run under
// scripts/with-display.sh), in measures that hold on a busy machine: per
// turn, where in the turn its long frames fall (first, middle, last), the
// canvases created, the nodes added to and taken from the document, the
// text layers shown and saves written while the turn ran, and the CPU time
// the program and its web process spent per turn. With --perf, the web and
// program processes are sampled with perf during the turns and their
// busiest functions printed. Prints figures; never fails on a time.
//
//   scripts/with-display.sh node bench/turn-frames.js [turns per style] [PDF] [--no-text] [--held] [--perf]
//
// --held asks for each turn as soon as the one before has ended, as a held
// key does, rather than 600 ms later from a settled view.
// PDF defaults to octave.pdf; DRIFTLEAF_BIN measures another build.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, sleep, startHost } from '../tests/support/host-driver.js';
import { processTree } from '../tests/support/process-tree.js';
import {
  installProbes, turnFinished, documentShown, webdriver, pressKey, ARROW_RIGHT,
} from './turn-probes.js';

const TURNS = Number(process.argv.find((a) => /^\d+$/.test(a))) || 8;
const NO_TEXT = process.argv.includes('--no-text');
const PERF = process.argv.includes('--perf');
const HELD = process.argv.includes('--held');
const PDF = process.argv.slice(2).find((a) => a.endsWith('.pdf')) ?? '/usr/share/doc/octave/octave.pdf';
// A frame longer than this is counted as long.
const LONG_MS = 20;

// In the page: counts, per turn, what the page does while the turn runs.
function installCounters() {
  return Promise.all([import('./core/state.js'), import('./core/store.js'), import('./core/events.js')])
    .then(([{ state }, { store }, { on }]) => {
      const c = { turns: [] };
      window.__turnCounts = c;
      let turn = null;
      const begin = () => {
        turn = { frames: [], canvases: 0, added: 0, removed: 0, texts: 0, saves: 0, renders: 0, nodes: 0, script: null, startedAt: Infinity, endedAt: null };
        c.turns.push(turn);
      };
      // The script run by the key that starts a turn: from the key's listener
      // (this one runs first) to the next task.
      window.addEventListener('keydown', () => {
        const t0 = performance.now();
        const ch = new MessageChannel();
        ch.port1.onmessage = () => {
          ch.port1.close();
          if (turn && turn.script === null) turn.script = performance.now() - t0;
        };
        ch.port2.postMessage(null);
      }, true);
      on('turn-started', begin);
      const create = document.createElement.bind(document);
      document.createElement = (name, ...rest) => {
        if (turn && state.animating && String(name).toLowerCase() === 'canvas') turn.canvases += 1;
        return create(name, ...rest);
      };
      const flush = store.flush.bind(store);
      store.flush = () => {
        if (turn && state.animating) turn.saves += 1;
        return flush();
      };
      on('page-text-shown', () => { if (turn && state.animating) turn.texts += 1; });
      // Pages drawn after the turn began (its own page is drawn before), by
      // the marks' times: the observer hears of them later.
      on('turn-started', () => { turn.startedAt = performance.now(); });
      on('turn-finished', () => { if (turn) turn.endedAt = performance.now(); });
      new PerformanceObserver((list) => {
        for (const m of list.getEntriesByName('page-rendered')) {
          const during = c.turns.find((t) => m.startTime >= t.startedAt && m.startTime <= (t.endedAt ?? Infinity));
          if (during) during.renders += 1;
        }
      }).observe({ entryTypes: ['mark'] });
      new MutationObserver((records) => {
        if (!turn || !state.animating) return;
        for (const r of records) {
          turn.added += r.addedNodes.length;
          turn.removed += r.removedNodes.length;
        }
      }).observe(document.body, { childList: true, subtree: true });
      const tick = (now) => {
        if (turn && state.animating) {
          turn.frames.push(now);
          turn.nodes = Math.max(turn.nodes, document.getElementsByTagName('*').length);
        }
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
}

function setStyle(style) {
  return import('./core/store.js').then(({ store }) => {
    store.data.settings.turnStyle = style;
    window.__turnCounts.turns.length = 0;
  });
}

// CPU time (ms) of each thread of each process below root, keyed by
// process and thread name.
function cpuTimes(root) {
  const tick = 10; // USER_HZ is 100 on Linux
  const out = new Map();
  for (const pid of processTree(root)) {
    try {
      const proc = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const name = `${proc}/${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))}`;
        out.set(`${pid}:${tid}`, { name, ms: (Number(f[11]) + Number(f[12])) * tick });
      }
    } catch { /* ended meanwhile */ }
  }
  return out;
}

// Adds the CPU time spent between two readings to `into`, by thread name.
function addCpu(into, before, after) {
  for (const [key, { name, ms }] of after) {
    const spent = ms - (before.get(key)?.ms ?? 0);
    if (spent > 0) into.set(name, (into.get(name) ?? 0) + spent);
  }
}

function cpuPerTurn(spent, turns) {
  return [...spent].sort((a, b) => b[1] - a[1]).filter(([, ms]) => ms / turns >= 1)
    .map(([name, ms]) => `${name} ${(ms / turns).toFixed(0)} ms`).join(', ');
}

function summarise(style, turns) {
  const where = { first: 0, second: 0, middle: 0, last: 0 };
  let frames = 0;
  let long = 0;
  let longest = 0;
  const firsts = [];
  for (const t of turns) {
    const iv = t.frames.slice(1).map((f, i) => f - t.frames[i]);
    frames += iv.length;
    iv.forEach((d, i) => {
      longest = Math.max(longest, d);
      if (d <= LONG_MS) return;
      long += 1;
      if (i === 0) where.first += 1;
      else if (i === 1) where.second += 1;
      else if (i === iv.length - 1) where.last += 1;
      else where.middle += 1;
    });
    if (iv.length) firsts.push(iv[0].toFixed(0));
  }
  const sum = (k) => turns.reduce((s, t) => s + t[k], 0);
  const n = turns.length || 1;
  console.log(`${style}: ${turns.length} turns, ${frames} frames, ${long} over ${LONG_MS} ms ` +
    `(first ${where.first}, second ${where.second}, middle ${where.middle}, last ${where.last}), longest ${longest.toFixed(1)} ms`);
  console.log(`${style}: first frame of each turn (ms): ${firsts.join(' ')}`);
  console.log(`${style}: script run by each turn's key (ms): ${turns.map((t) => (t.script ?? NaN).toFixed(1)).join(' ')}`);
  console.log(`${style}: per turn while it ran: ${(sum('canvases') / n).toFixed(1)} canvases created, ` +
    `${(sum('added') / n).toFixed(0)} nodes added, ${(sum('removed') / n).toFixed(0)} removed, ` +
    `${sum('texts')} text layers shown, ${sum('renders')} pages drawn, ${sum('saves')} saves; at most ${Math.max(0, ...turns.map((t) => t.nodes))} elements in the document`);
}

function perfTop(data) {
  return new Promise((resolve) => {
    const p = spawn('perf', ['report', '-i', data, '--no-children', '--sort', 'comm,dso,sym', '--stdio', '-g', 'none'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    p.stdout.on('data', (d) => { text += d; });
    p.on('close', () => resolve(text.split('\n').filter((l) => l && !l.startsWith('#')).slice(0, 30).join('\n')));
  });
}

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
const host = await startHost({ bin: process.env.DRIFTLEAF_BIN ?? HOST_BIN, args: [PDF] });
try {
  await webdriver(host, 'POST', '/window/rect', { width: 1100, height: 800 }).catch(() => {});
  for (let i = 0; i < 200 && !(await host.run(documentShown)); i += 1) await sleep(50);
  const size = await host.run(() => [window.innerWidth, window.innerHeight, window.devicePixelRatio]);
  await host.run(installProbes);
  await host.run(installCounters);
  if (NO_TEXT) await host.run(async () => { (await import('./view/page-text.js')).setPageTextShown(false); });
  await sleep(1500);
  console.log(`window ${size[0]} x ${size[1]} at pixel ratio ${size[2]}, ${TURNS} turns per style${HELD ? ' back to back' : ''}, ` +
    `text layer ${NO_TEXT ? 'off' : 'on'}, ${PDF}, load average ${loadavg()[0].toFixed(1)}`);
  for (const style of ['slide', 'curl']) {
    await host.run(setStyle, style);
    let perf = null;
    const data = join(dir, `${style}.perf`);
    if (PERF) {
      perf = spawn('perf', ['record', '-q', '-F', '999', '-o', data, '-p', processTree(host.pid).join(',')],
        { stdio: 'ignore' });
      await sleep(300);
    }
    const spent = new Map();
    for (let i = 0; i < TURNS; i += 1) {
      // A reader's turn from a settled view (neighbours drawn, text shown),
      // or, with --held, the next turn at once, as a held key asks for it.
      await sleep(HELD ? 0 : 600);
      const before = cpuTimes(host.pid);
      await pressKey(host, ARROW_RIGHT);
      await host.run(turnFinished);
      addCpu(spent, before, cpuTimes(host.pid));
    }
    if (perf) {
      perf.kill('SIGINT');
      await new Promise((r) => perf.on('close', r));
    }
    summarise(style, await host.run(() => window.__turnCounts.turns));
    console.log(`${style}: CPU per turn, from the key to the turn's end, by thread: ${cpuPerTurn(spent, TURNS)}`);
    if (perf) console.log(`${style}: busiest functions during the turns\n${await perfTop(data)}`);
  }
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

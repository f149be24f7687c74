// Page-turn benchmark in the real program (run under scripts/with-display.sh):
//   - milliseconds from a real key event to the new view's canvas mounted,
//     when the neighbour is already in the render cache;
//   - frames per second and the longest frame during slide and curl turns
//     at a 1100 x 800 window.
// Prints figures; never fails on a time.
//
//   scripts/with-display.sh node bench/turn-host.js [turns per style] [--no-compositing]
//
// --no-compositing runs the web view without accelerated compositing
// (WEBKIT_DISABLE_COMPOSITING_MODE=1), for comparison on machines whose GL
// is a software renderer (Xvfb, llvmpipe).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost } from '../tests/support/host-driver.js';
import { makePdf } from '../tests/support/pdf-pages.js';

const TURNS = Number(process.argv.find((a) => /^\d+$/.test(a))) || 12;
const NO_COMPOSITING = process.argv.includes('--no-compositing');
const ARROW_RIGHT = '\uE014';
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

async function webdriver(host, method, path, body) {
  const res = await fetch(`${host.base}/session/${host.sessionId}${path}`, {
    method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${await res.text()}`);
  return (await res.json()).value;
}

const pressKey = (host, key) => webdriver(host, 'POST', '/actions', {
  actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
});

// In the page: records each key event's time stamp (and how late the probe
// saw it), every canvas put into the page host, and every animation frame
// while a turn runs. The reader's own key listener runs first and may mount
// the new view before the probe's listener runs, so the two are paired
// afterwards.
function installProbes() {
  return import('./state.js').then(({ state }) => {
    const probe = { keys: [], lag: [], mounts: [], frames: [] };
    window.__turnProbe = probe;
    window.addEventListener('keydown', (e) => {
      probe.keys.push(e.timeStamp);
      probe.lag.push(performance.now() - e.timeStamp);
    }, true);
    new MutationObserver((records) => {
      const added = records.some((r) => [...r.addedNodes].some((n) => n.tagName === 'CANVAS'));
      if (added) probe.mounts.push(performance.now());
    }).observe(document.getElementById('pageHost'), { childList: true, subtree: true });
    const tick = (now) => {
      if (state.animating) probe.frames.push(now);
      else if (probe.frames.length && probe.frames.at(-1) !== null) probe.frames.push(null); // end of a turn
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// Waits in the page until the running turn has finished.
function turnFinished() {
  return import('./state.js').then(({ state }) => new Promise((resolve) => {
    const poll = () => (state.animating ? setTimeout(poll, 20) : resolve());
    setTimeout(poll, 20);
  }));
}

// Key-to-mount delays: for each key, the first mount at or after it.
function keyToMount(keys, mounts) {
  return keys.map((k) => mounts.find((m) => m >= k)).map((m, i) => (m === undefined ? null : m - keys[i]))
    .filter((d) => d !== null);
}

function frameFigures(frames) {
  const intervals = [];
  let turns = 0;
  let span = 0;
  let run = [];
  for (const f of frames.concat([null])) {
    if (f === null) {
      if (run.length > 1) {
        turns += 1;
        span += run.at(-1) - run[0];
        for (let i = 1; i < run.length; i += 1) intervals.push(run[i] - run[i - 1]);
      }
      run = [];
    } else run.push(f);
  }
  const fps = span > 0 ? intervals.length / (span / 1000) : 0;
  const longest = intervals.length ? Math.max(...intervals) : 0;
  const over20 = intervals.filter((d) => d > 20).length;
  return { turns, fps, longest, over20, frames: intervals.length };
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return { n: s.length, median: q(0.5), p90: q(0.9), max: s.at(-1) };
};
const ms = (v) => `${v.toFixed(1)} ms`;

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-'));
const pdf = join(dir, 'bench.pdf');
writeFileSync(pdf, makePdf({ pages: TURNS * 2 + 4 }));
const host = await startHost({ args: [pdf], env: NO_COMPOSITING ? { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } : {} });
try {
  await webdriver(host, 'POST', '/window/rect', { width: 1100, height: 800 }).catch(() => {});
  for (let i = 0; i < 200; i += 1) {
    if (await host.run(async () => !!(await import('./state.js')).state.pdfDoc)) break;
    await sleep(50);
  }
  const size = await host.run(() => [window.innerWidth, window.innerHeight, window.devicePixelRatio]);
  await host.run(installProbes);
  console.log(`window ${size[0]} x ${size[1]} at pixel ratio ${size[2]}, ${TURNS} turns per style, ` +
    `compositing ${NO_COMPOSITING ? 'off' : 'on'}, load average ${(await import('node:os')).loadavg()[0].toFixed(1)}`);
  for (const style of ['slide', 'curl']) {
    await host.run(async (s) => {
      (await import('./store.js')).store.data.settings.turnStyle = s;
      const p = window.__turnProbe;
      for (const list of [p.keys, p.lag, p.mounts, p.frames]) list.length = 0;
    }, style);
    for (let i = 0; i < TURNS; i += 1) {
      await sleep(400); // the neighbour pre-render (after 60 ms) has finished
      await pressKey(host, ARROW_RIGHT);
      await host.run(turnFinished);
    }
    const probe = await host.run(() => window.__turnProbe);
    const k = stats(keyToMount(probe.keys, probe.mounts));
    const lag = stats(probe.lag);
    const f = frameFigures(probe.frames);
    console.log(`${style}: key to new canvas mounted (cached neighbour): median ${ms(k.median)}, p90 ${ms(k.p90)}, max ${ms(k.max)} (n=${k.n}; key events reached the probe ${ms(lag.median)} after their time stamp)`);
    console.log(`${style}: ${f.fps.toFixed(1)} fps over ${f.turns} turns, longest frame ${ms(f.longest)}, ${f.over20} of ${f.frames} frames over 20 ms`);
  }
} finally {
  await host.close();
  rmSync(dir, { recursive: true, force: true });
}

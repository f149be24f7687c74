// Shared parts of the page-turn benchmarks: probes that run inside the
// reader page, the figures computed from what they recorded, and the
// WebDriver calls that size the window and press keys.

// In the page: records each key event's time stamp (and how late the probe
// saw it), every canvas put into the page host, and every animation frame
// while a turn runs. The reader's own key listener runs first and may mount
// the new view before the probe's listener runs, so the two are paired
// afterwards. Passed to the page as source: self-contained.
export function installProbes() {
  return import('./core/state.js').then(({ state }) => {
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

// In the page: sets the turn style and forgets what was recorded so far.
export function resetProbes(style) {
  return import('./core/store.js').then(({ store }) => {
    store.data.settings.turnStyle = style;
    const p = window.__turnProbe;
    for (const list of [p.keys, p.lag, p.mounts, p.frames]) list.length = 0;
  });
}

// In the page: resolves once the running turn has finished.
export function turnFinished() {
  return import('./core/state.js').then(({ state }) => new Promise((resolve) => {
    const poll = () => (state.animating ? setTimeout(poll, 20) : resolve());
    setTimeout(poll, 20);
  }));
}

// In the page: whether a document is on screen.
export function documentShown() {
  return import('./core/state.js').then(({ state }) => !!state.pdfDoc);
}

// The program's WebDriver session, for what host.run cannot do: window
// size, real key events.
export async function webdriver(host, method, path, body) {
  const res = await fetch(`${host.base}/session/${host.sessionId}${path}`, {
    method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${await res.text()}`);
  return (await res.json()).value;
}

export const ARROW_RIGHT = '\uE014';

// A key pressed and let go, as the window system delivers it.
export const pressKey = (host, key) => webdriver(host, 'POST', '/actions', {
  actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
});

// Key-to-mount delays: for each key, the first mount at or after it.
function keyToMount(keys, mounts) {
  return keys.map((k) => mounts.find((m) => m >= k)).map((m, i) => (m === undefined ? null : m - keys[i]))
    .filter((d) => d !== null);
}

// Frame rate and frame intervals over the recorded turns.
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

function stats(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))] ?? NaN;
  return { n: s.length, median: q(0.5), p90: q(0.9), max: s.at(-1) ?? NaN };
}

const ms = (v) => `${v.toFixed(1)} ms`;

// Prints the figures of one style from a probe's records.
// In the page: the engine's own frames for a slide, with none of the
// reader's work: the shown canvas moved across the stage and back n times
// in ms each by a transform set every animation frame. Resolves with the
// frame times, each slide ended by null as in the turn probe.
export function bareSlides(n, ms) {
  const canvas = document.querySelector('#pageHost canvas.base');
  const frames = [];
  const slide = (i) => new Promise((resolve) => {
    let t0 = null;
    const step = (now) => {
      t0 ??= now;
      const x = Math.min(1, (now - t0) / ms);
      canvas.style.transform = `translateX(${(i % 2 ? x - 1 : -x) * canvas.offsetWidth}px)`;
      frames.push(now);
      if (x < 1) requestAnimationFrame(step);
      else resolve();
    };
    requestAnimationFrame(step);
  });
  return (async () => {
    for (let i = 0; i < n; i += 1) {
      await slide(i);
      frames.push(null);
      await new Promise((resolve) => { setTimeout(resolve, 200); });
    }
    canvas.style.transform = '';
    return frames;
  })();
}

export function reportFrames(label, frames) {
  const f = frameFigures(frames);
  console.log(`${label}: ${f.fps.toFixed(1)} fps over ${f.turns} slides, longest frame ${ms(f.longest)}, ` +
    `${f.over20} of ${f.frames} frames over 20 ms`);
}

export function report(style, probe) {
  const k = stats(keyToMount(probe.keys, probe.mounts));
  const lag = stats(probe.lag);
  const f = frameFigures(probe.frames);
  console.log(`${style}: key to new canvas mounted (cached neighbour): median ${ms(k.median)}, ` +
    `p90 ${ms(k.p90)}, max ${ms(k.max)} (n=${k.n}; key events reached the probe ${ms(lag.median)} after their time stamp)`);
  console.log(`${style}: ${f.fps.toFixed(1)} fps over ${f.turns} turns, longest frame ${ms(f.longest)}, ` +
    `${f.over20} of ${f.frames} frames over 20 ms`);
}

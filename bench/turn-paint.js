// What one frame of a page turn costs to paint in the real program (run
// under scripts/with-display.sh), in CPU time rather than wall time, so that
// the figures hold on a busy machine: each case below puts the page host
// into one still picture of a turn and moves it by a pixel on every
// animation frame for a while; the web process's main thread and the
// program's main thread are read from /proc before and after. Prints CPU
// milliseconds per frame by case; never fails on a time.
//
//   scripts/with-display.sh node bench/turn-paint.js [frames per case] [PDF]
//
// PDF defaults to octave.pdf; DRIFTLEAF_BIN measures another build.
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { HOST_BIN, sleep, startHost } from '../tests/support/host-driver.js';
import { processTree } from '../tests/support/process-tree.js';
import { documentShown, webdriver } from './turn-probes.js';

const FRAMES = Number(process.argv.find((a) => /^\d+$/.test(a))) || 60;
const PDF = process.argv.slice(2).find((a) => a.endsWith('.pdf')) ?? '/usr/share/doc/octave/octave.pdf';

// In the page: sets up case `name` over the current view and moves it one
// pixel per frame for `frames` frames; resolves with the wall time taken.
// Self-contained (passed as source).
function runCase(name, frames) {
  return Promise.all([import('./view/curl.js'), import('./view/paper-draw.js')]).then(([curl, paper]) => {
    const host = document.getElementById('pageHost');
    const base = host.querySelector('canvas.page-layer.base');
    const saved = [...host.childNodes];
    const copy = (src) => {
      const c = document.createElement('canvas');
      c.width = src.width;
      c.height = src.height;
      c.style.width = src.style.width;
      c.style.height = src.style.height;
      c.getContext('2d').drawImage(src, 0, 0);
      return c;
    };
    const a = copy(base);
    const b = copy(base);
    const style = document.createElement('style');
    document.head.append(style);
    let step;
    host.replaceChildren();
    if (name === 'still') {
      // The view alone, a pixel-wide mark moving beside it: what any frame costs.
      a.className = 'page-layer base';
      host.append(a);
      const mark = document.createElement('div');
      mark.style.cssText = 'position:absolute;left:-20px;top:0;width:1px;height:1px;background:#000';
      host.append(mark);
      step = (i) => { mark.style.top = `${i % 2}px`; };
    } else if (name.startsWith('slide')) {
      // Two layers, half way through the cross-fade.
      for (const c of [a, b]) {
        c.className = 'page-layer';
        c.style.opacity = name.includes('no opacity') ? '' : '0.5';
        host.append(c);
      }
      if (name.includes('no will-change')) style.textContent = '.page-layer { will-change: auto !important; }';
      if (name.includes('plain body')) style.textContent += 'body { background: #eee !important; }';
      if (name.includes('no shadow')) style.textContent += '#pageHost::before { display: none !important; }';
      step = (i) => {
        a.style.transform = `translateX(${-30 - (i % 2)}px)`;
        b.style.transform = `translateX(${30 + (i % 2)}px)`;
      };
    } else if (name.startsWith('one canvas')) {
      // The cross-fade drawn into one canvas by script.
      const out = copy(base);
      out.className = 'page-layer';
      host.append(out);
      const ctx = out.getContext('2d');
      step = (i) => {
        ctx.clearRect(0, 0, out.width, out.height);
        ctx.globalAlpha = 0.5;
        ctx.drawImage(a, -30 - (i % 2), 0);
        ctx.drawImage(b, 30 + (i % 2), 0);
        ctx.globalAlpha = 1;
      };
    } else {
      // The curl: the new page beneath, the overlay redrawn every frame.
      a.className = 'page-layer base';
      host.append(a);
      const overlay = document.createElement('canvas');
      overlay.width = b.width;
      overlay.height = b.height;
      overlay.style.width = b.style.width;
      overlay.style.height = b.style.height;
      overlay.className = 'curl-layer';
      host.append(overlay);
      const ctx = overlay.getContext('2d');
      const look = paper.currentPaperColours();
      const R = curl.curlRollWidth(b.width);
      const at = (i) => 0.4 + (i % 2) * 0.02;
      curl.drawCurlFrame(ctx, b, b.width, b.height, at(1), R, look);
      // As the turn draws it, only the columns that changed; or the whole
      // overlay every frame, as it was drawn before.
      const whole = name.includes('whole');
      step = (i) => curl.drawCurlFrame(ctx, b, b.width, b.height, at(i), R, look,
        whole ? [0, b.width] : curl.curlChangedColumns(b.width, at(i), at(i + 1), R));
    }
    return new Promise((resolve) => {
      let i = 0;
      let t0 = 0;
      const frame = (now) => {
        if (i === 0) t0 = now;
        if (i === frames) {
          host.replaceChildren(...saved);
          style.remove();
          resolve(now - t0);
          return;
        }
        step(i);
        i += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
  });
}

// CPU time (ms) of the main thread of each process below root, by name.
function mainThreads(root) {
  const out = new Map();
  for (const pid of processTree(root)) {
    try {
      const task = readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8');
      const t = task.slice(task.lastIndexOf(')') + 2).split(' ');
      out.set(readFileSync(`/proc/${pid}/comm`, 'utf8').trim(), (Number(t[11]) + Number(t[12])) * 10);
    } catch { /* ended meanwhile */ }
  }
  return out;
}

const CASES = [
  'still',
  'slide',
  'slide, no opacity',
  'slide, no will-change',
  'slide, plain body',
  'slide, no shadow',
  'slide, no opacity, plain body, no shadow',
  'one canvas',
  'curl',
  'curl, whole overlay each frame',
];

const host = await startHost({ bin: process.env.DRIFTLEAF_BIN ?? HOST_BIN, args: [PDF] });
try {
  await webdriver(host, 'POST', '/window/rect', { width: 1100, height: 800 }).catch(() => {});
  for (let i = 0; i < 200 && !(await host.run(documentShown)); i += 1) await sleep(50);
  for (let i = 0; i < 300 && !(await host.run(() => !!document.querySelector('#pageHost canvas.page-layer.base'))); i += 1) {
    await sleep(100);
  }
  await sleep(2000); // the view's text and neighbours are in place
  const size = await host.run(() => {
    const c = document.querySelector('#pageHost canvas.page-layer.base');
    return [window.innerWidth, window.innerHeight, c.width, c.height];
  });
  console.log(`window ${size[0]} x ${size[1]}, page canvas ${size[2]} x ${size[3]}, ${FRAMES} frames per case, ` +
    `${PDF}, load average ${loadavg()[0].toFixed(1)}`);
  for (const name of [...CASES, ...CASES]) {
    const before = mainThreads(host.pid);
    const wall = await host.run(runCase, name, FRAMES);
    const after = mainThreads(host.pid);
    const per = (n) => (((after.get(n) ?? 0) - (before.get(n) ?? 0)) / FRAMES).toFixed(1);
    console.log(`${name}: CPU per frame: web process ${per('WebKitWebProces')} ms, program ${per('driftleaf')} ms; ` +
      `wall ${(wall / FRAMES).toFixed(1)} ms per frame`);
    await sleep(300);
  }
} finally {
  await host.close();
}

// Recent-document covers in the real program (run under scripts/with-display.sh):
//   - the size of data.json holding 20 recent entries with covers captured
//     from real documents, and the time of one save_data of it;
//   - the longest frame, and the page turns' time to mount, while the
//     background queue fills in 12 missing covers, against the same turns
//     without a queue.
// Prints figures; never fails on a time.
//
//   scripts/with-display.sh node bench/recents-covers.js
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, startHost, eventually } from '../tests/support/host-driver.js';
import { buildPdf } from '../tests/support/pdf-fixtures.js';

const dir = mkdtempSync(join(tmpdir(), 'driftleaf-bench-covers-'));
const books = Array.from({ length: 20 }, (_, i) => {
  const path = join(dir, `book-${String(i).padStart(2, '0')}.pdf`);
  writeFileSync(path, buildPdf({ pages: 40, title: `Book ${i}` }));
  return path;
});
const reading = join(dir, 'reading.pdf');
writeFileSync(reading, buildPdf({ pages: 60, title: 'Reading' }));
const dataFile = (home) => join(home, 'com.tamsel.app', 'data.json');
const stored = (home) => { try { return JSON.parse(readFileSync(dataFile(home), 'utf8')); } catch { return null; } };
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

console.log(`load average ${loadavg()[0].toFixed(1)}`);

// ---- data.json with 20 covered entries, and one write of it
{
  const host = await startHost();
  try {
    await host.run(async () => { await (await import('./app.js')).start(); });
    for (const path of books) {
      await host.run(async (p) => {
        const { openPath } = await import('./open/open.js');
        await openPath(p);
      }, path);
    }
    const data = await eventually(() => {
      const d = stored(host.dataHome);
      return d?.recents?.length === 20 && d.recents.every((e) => e.thumb) && d;
    }, 60000);
    const text = readFileSync(dataFile(host.dataHome), 'utf8');
    const covers = data.recents.map((e) => e.thumb.length);
    console.log(`data.json with 20 covered entries: ${(text.length / 1024).toFixed(1)} KiB ` +
      `(covers ${(Math.min(...covers) / 1024).toFixed(1)} to ${(Math.max(...covers) / 1024).toFixed(1)} KiB of text each)`);
    const times = await host.run(async (content) => {
      const out = [];
      for (let i = 0; i < 21; i += 1) {
        const t0 = performance.now();
        await window.__DRIFTLEAF__.invoke('save_data', { content });
        out.push(performance.now() - t0);
      }
      return out;
    }, text);
    console.log(`one save_data of it: median ${median(times).toFixed(1)} ms, longest ${Math.max(...times).toFixed(1)} ms (21 writes)`);
  } finally {
    await host.close();
  }
}

// ---- frames and turns with and without the background queue
async function turnsWhile(queue) {
  const home = mkdtempSync(join(tmpdir(), 'driftleaf-bench-home-'));
  mkdirSync(join(home, 'com.tamsel.app'), { recursive: true });
  const recents = queue ? books.slice(0, 12).map((path, i) => ({ path, name: path.split('/').pop(), ts: 100 - i })) : [];
  writeFileSync(dataFile(home), JSON.stringify({ progress: {}, recents, settings: {}, migrated: true }));
  const host = await startHost({ args: [reading], env: { XDG_DATA_HOME: home } });
  try {
    // Frame gaps from the page's start, through the open and ten turns.
    await host.run(() => {
      window.__frames = [];
      let last = performance.now();
      const tick = (now) => { window.__frames.push(now - last); last = now; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    await host.run(async () => { await (await import('./app.js')).start(); });
    const turns = [];
    for (let i = 0; i < 10; i += 1) {
      await sleep(250);
      turns.push(await host.run(async () => {
        const { turnPage } = await import('./view/turn.js');
        const { on } = await import('./core/events.js');
        const t0 = performance.now();
        return new Promise((resolve) => {
          const off = on('turn-finished', () => { off(); resolve(performance.now() - t0); });
          turnPage(1);
        });
      }).catch(() => null));
    }
    if (queue) {
      const done = await eventually(() => stored(home)?.recents?.filter((e) => e.thumb).length === 12, 60000);
      if (!done) console.log('  (the queue did not finish within 60 s)');
    }
    const frames = await host.run(() => window.__frames.slice(1));
    const shown = turns.filter((t) => t !== null);
    console.log(`${queue ? 'with the queue   ' : 'without the queue'}: longest frame ${Math.max(...frames).toFixed(0)} ms ` +
      `over ${frames.length} frames; turn to mounted median ${shown.length ? median(shown).toFixed(0) : '-'} ms, ` +
      `longest ${shown.length ? Math.max(...shown).toFixed(0) : '-'} ms (${shown.length} turns)`);
  } finally {
    await host.close();
    rmSync(home, { recursive: true, force: true });
  }
}

try {
  await turnsWhile(false);
  await turnsWhile(true);
} finally {
  rmSync(dir, { recursive: true, force: true });
}

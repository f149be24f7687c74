// Find benchmark in the real program (run under scripts/with-display.sh):
// for each word, milliseconds from Enter in the find field to the first
// match highlighted on screen and to the whole document's count, beside the
// time of `pdftotext PDF - | grep -ci WORD` on the same machine in the same
// run. Each word is searched in a freshly opened document from page FROM
// (1 unless --from=N), so the reader's text extraction starts cold: the
// field is opened (Ctrl+F), the word typed at a steady pace (--key-ms=N
// between keys, 150 by default, as a reader types; 0 types it at once) and
// Enter pressed after the last key. The field is opened --settle-ms=N
// (3000 by default) after the document showed, as a reader looks at a page
// before searching it. --bin=PATH runs another build of the reader (the
// main branch's, say) for a before/after in one run. Prints figures; never
// fails on a time.
//
//   scripts/with-display.sh node bench/find.js [PDF] [WORD ...] [--from=N] [--key-ms=N] [--settle-ms=N] [--bin=PATH]
//
// PDF defaults to the Octave manual (octave-doc).
import { execSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { loadavg } from 'node:os';
import { documentsShown, eventually, sleep, startHost } from '../tests/support/host-driver.js';

const option = (name, fallback) => Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback);
const FROM = option('from', 1);
const KEY_MS = option('key-ms', 150);
const SETTLE_MS = option('settle-ms', 3000);
const BIN = process.argv.find((a) => a.startsWith('--bin='))?.slice('--bin='.length);
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const pdf = args[0] && args[0].endsWith('.pdf') ? args.shift() : '/usr/share/doc/octave/octave.pdf';
const words = args.length ? args : ['matrix', 'quadgk', 'zzyzx'];

if (!existsSync(pdf)) {
  console.log(`no ${pdf}: install octave-doc or name a PDF`);
  process.exit(0);
}

// Wall time of the pdftotext pipeline and the count it gives.
function pdftotextCount(word) {
  const t0 = performance.now();
  const out = execSync(`pdftotext '${pdf}' - | grep -ci '${word}' || true`, { encoding: 'utf8', shell: '/bin/sh' });
  return { ms: performance.now() - t0, lines: Number(out.trim()) };
}

// In the page: opens the field, types the word a key at a time, presses
// Enter after the last key and times the first selected highlight on screen
// and the final count from Enter; the figures land in window.__findBench,
// read by polling (a search may outlast a script call).
function startFind(host, word, from, keyMs) {
  return host.run((w, page, ms) => {
    window.__findBench = null;
    const input = document.getElementById('findInput');
    const count = document.getElementById('findCount');
    const pause = () => new Promise((done) => { setTimeout(done, ms); });
    Promise.all([import('./core/actions.js'), import('./view/page-view.js')]).then(async ([{ runAction }, { showPage }]) => {
      await showPage(page);
      runAction('openFind');
      for (let i = 1; i <= w.length; i++) {
        if (ms) await pause();
        input.value = w.slice(0, i);
        input.dispatchEvent(new Event('input'));
      }
      const t0 = performance.now();
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      let first = null;
      const poll = () => {
        const now = performance.now();
        if (first === null && document.querySelector('.textLayer .highlight.selected')) first = now - t0;
        const text = count.textContent;
        const done = text && !text.includes('…') && !text.includes('(');
        if (done || now - t0 > 600000) {
          window.__findBench = { first, all: now - t0, count: text };
          return;
        }
        requestAnimationFrame(poll);
      };
      requestAnimationFrame(poll);
    });
  }, word, from, keyMs);
}

async function timeFind(host, word) {
  await startFind(host, word, FROM, KEY_MS);
  return eventually(() => host.run(() => window.__findBench), 600000);
}

const rows = [];
for (const word of words) {
  const host = await startHost({ args: [pdf], ...(BIN ? { bin: BIN } : {}) });
  try {
    await documentsShown(host);
    await sleep(SETTLE_MS);
    const reader = await timeFind(host, word);
    const tool = pdftotextCount(word);
    rows.push({ word, reader, tool });
  } finally {
    await host.close();
  }
}

console.log(`find in ${pdf} (${BIN ?? 'this build'}) from page ${FROM}, ${KEY_MS} ms between keys, ${SETTLE_MS} ms after the document showed (load average ${loadavg().map((l) => l.toFixed(1)).join(' ')})`);
console.log('word          first match ms   whole count ms   reader count        pdftotext|grep -ci ms   lines');
for (const { word, reader, tool } of rows) {
  const first = reader.first === null ? '-' : reader.first.toFixed(0);
  console.log(`${word.padEnd(13)} ${first.padStart(14)}   ${reader.all.toFixed(0).padStart(14)}   ${reader.count.padEnd(18)}  ${tool.ms.toFixed(0).padStart(22)}   ${tool.lines}`);
}

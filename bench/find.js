// Find benchmark in the real program (run under scripts/with-display.sh):
// for each word, milliseconds from Enter in the find field to the first
// match highlighted on screen and to the whole document's count, beside the
// time of `pdftotext PDF - | grep -ci WORD` on the same machine in the same
// run. Each word is searched from page 1 in a freshly opened document, so
// the reader's text extraction starts cold. Prints figures; never fails on a
// time.
//
//   scripts/with-display.sh node bench/find.js [PDF] [WORD ...]
//
// PDF defaults to the Octave manual (octave-doc).
import { execSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { loadavg } from 'node:os';
import { documentsShown, eventually, startHost } from '../tests/support/host-driver.js';

const args = process.argv.slice(2);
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

// In the page: types the word, presses Enter at once, and times the first
// selected highlight on screen and the final count; the figures land in
// window.__findBench, read by polling (a search may outlast a script call).
function startFind(host, word) {
  return host.run((w) => {
    window.__findBench = null;
    const input = document.getElementById('findInput');
    const count = document.getElementById('findCount');
    import('./core/actions.js').then(({ runAction }) => {
      runAction('openFind');
      const t0 = performance.now();
      input.value = w;
      input.dispatchEvent(new Event('input'));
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
  }, word);
}

async function timeFind(host, word) {
  await startFind(host, word);
  return eventually(() => host.run(() => window.__findBench), 600000);
}

const rows = [];
for (const word of words) {
  const host = await startHost({ args: [pdf] });
  try {
    await documentsShown(host);
    const reader = await timeFind(host, word);
    const tool = pdftotextCount(word);
    rows.push({ word, reader, tool });
  } finally {
    await host.close();
  }
}

console.log(`find in ${pdf} (load average ${loadavg().map((l) => l.toFixed(1)).join(' ')})`);
console.log('word          first match ms   whole count ms   reader count        pdftotext|grep -ci ms   lines');
for (const { word, reader, tool } of rows) {
  const first = reader.first === null ? '-' : reader.first.toFixed(0);
  console.log(`${word.padEnd(13)} ${first.padStart(14)}   ${reader.all.toFixed(0).padStart(14)}   ${reader.count.padEnd(18)}  ${tool.ms.toFixed(0).padStart(22)}   ${tool.lines}`);
}

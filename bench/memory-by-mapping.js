// Where the memory of the program and its web processes goes, with a PDF
// open: the proportional set size (PSS) of every process, split by what is
// mapped (each library, font and file by name, the heap, anonymous memory)
// and summed over kinds (software GL, fonts, WebKit, other libraries,
// anonymous). Launch with the PDF, let the follow-up work end, turn a few
// pages, then read /proc/PID/smaps of every process below the program.
// Prints figures; never fails.
//
//   scripts/with-display.sh node bench/memory-by-mapping.js [PDF] [turns] [top]
//
// PDF defaults to octave.pdf; 20 turns; the 12 largest mappings per process.
// DRIFTLEAF_BIN measures another build of the program.
import { existsSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { loadavg } from 'node:os';
import { HOST_BIN, sleep, withSettledDocument } from '../tests/support/host-driver.js';
import { processTree } from '../tests/support/process-tree.js';

const DOC = process.argv[2] ?? '/usr/share/doc/octave/octave.pdf';
const TURNS = Number(process.argv[3] ?? 20);
const TOP = Number(process.argv[4] ?? 12);
const BIN = process.env.DRIFTLEAF_BIN ?? HOST_BIN;
const mib = (kib) => (kib / 1024).toFixed(1);

// The kind a mapping counts under, from its name.
const KINDS = [
  ['software GL', /(swrast|gallium|llvmpipe|libLLVM|libGL|libEGL|libgbm|libglapi|dri)/],
  ['fonts', /\.(ttf|otf|ttc|pfb|woff2?)$|fontconfig/],
  ['WebKit / JavaScriptCore', /libwebkit|libjavascriptcore/],
  ['other libraries', /\.so(\.|$)/],
  ['heap', /^\[heap\]$/],
  ['anonymous', /^$|^\[anon|^\/memfd|^\/dev\/shm|^\/SYSV/],
];
const kindOf = (name) => KINDS.find(([, re]) => re.test(name))?.[0] ?? 'other';

// PSS (KiB) of one process by mapping name.
function mappings(pid) {
  const byName = new Map();
  let name = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) { name = head[1].replace(/ \(deleted\)$/, ''); continue; }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) byName.set(name, (byName.get(name) ?? 0) + Number(pss[1]));
  }
  return byName;
}

function report(pid) {
  for (const p of processTree(pid)) {
    let byName;
    let comm;
    try {
      byName = mappings(p);
      comm = readFileSync(`/proc/${p}/comm`, 'utf8').trim();
    } catch { continue; } // ended meanwhile
    const total = [...byName.values()].reduce((a, b) => a + b, 0);
    const kinds = new Map();
    for (const [name, kb] of byName) kinds.set(kindOf(name), (kinds.get(kindOf(name)) ?? 0) + kb);
    console.log(`${comm} (${p}): PSS ${mib(total)} MiB`);
    console.log(`  by kind: ${[...kinds].sort((a, b) => b[1] - a[1]).map(([k, kb]) => `${k} ${mib(kb)}`).join(', ')}`);
    for (const [name, kb] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, TOP)) {
      console.log(`  ${mib(kb).padStart(7)}  ${name || '[anonymous]'}`);
    }
  }
}

if (!existsSync(DOC)) {
  console.log(`benchmark could not run: ${DOC} is missing`);
} else {
  await withSettledDocument(DOC, BIN, async (host) => {
    const pages = await host.run(() => import('./core/state.js').then(({ state }) => state.pdfDoc.numPages));
    for (let i = 0; i < TURNS; i += 1) {
      await host.run(async (n) => {
        await (await import('./view/page-view.js')).showPage(n);
        await new Promise((done) => { setTimeout(done, 150); }); // the neighbours too
      }, 1 + ((i * 7) % pages));
    }
    await sleep(3000);
    console.log(`${basename(DOC)} open in ${basename(BIN)}, ${TURNS} pages shown, load average ${loadavg()[0].toFixed(1)}:`);
    report(host.pid);
  });
}

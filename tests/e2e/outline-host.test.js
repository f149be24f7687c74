// The outline of a real manual in the real program: Debian's Octave manual
// (octave-doc), some five hundred entries four levels deep. Titles, nesting
// and target pages are checked against qpdf's reading of the same file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { startHost, eventually } from '../support/host-driver.js';

const MANUAL = '/usr/share/doc/octave/octave.pdf';

// qpdf's outline: [{title, depth, page}] in reading order.
function qpdfOutline(path) {
  const read = (key) => JSON.parse(execFileSync('qpdf', ['--json', `--json-key=${key}`, path], { maxBuffer: 1 << 28 }).toString());
  const pageOf = new Map(read('pages').pages.map((p) => [p.object, p.pageposfrom1]));
  const rows = [];
  const walk = (items, depth) => {
    for (const o of items) {
      const ref = o.dest?.['/D']?.[0] ?? (Array.isArray(o.dest) ? o.dest[0] : null);
      rows.push({ title: o.title, depth, page: pageOf.get(ref) ?? null });
      walk(o.kids, depth + 1);
    }
  };
  walk(read('outlines').outlines, 0);
  return rows;
}

test('a real manual: every entry in order and depth, and clicks lead to qpdf\'s pages', { skip: !existsSync(MANUAL) && `${MANUAL} missing (Debian package octave-doc)` }, async () => {
  const want = qpdfOutline(MANUAL);
  assert.ok(want.length > 300 && want.some((r) => r.depth >= 2), 'a large nested outline');
  const host = await startHost({ args: [MANUAL] });
  try {
    const built = await eventually(() => host.run(() => document.querySelectorAll('#outlineList .outline-item').length), 30000);
    assert.ok(built > 0, 'rows appear');
    // Open the panel and scroll until every batch is built.
    const rows = await host.run(async () => {
      const list = document.getElementById('outlineList');
      document.getElementById('outlinePanel').classList.remove('closed');
      for (let i = 0; i < 200 && list.querySelector('.outline-more'); i++) {
        list.scrollTop = list.scrollHeight;
        await new Promise((r) => setTimeout(r, 50));
      }
      return [...list.querySelectorAll('.outline-item')].map((b) => [b.textContent, parseInt(b.style.paddingLeft, 10)]);
    });
    assert.deepEqual(rows, want.map((r) => [r.title, 14 + 16 * r.depth]));

    // A sample of entries at every depth: the click shows qpdf's page.
    const sample = [0, 1, 2, 3].map((d) => want.findLastIndex((r) => r.depth === d && r.page)).filter((i) => i >= 0);
    for (const index of sample) {
      const page = await host.run(async (i) => {
        const { on } = await import('./core/events.js');
        const shown = new Promise((resolve) => {
          const off = on('view-shown', ({ page: p }) => { off(); resolve(p); });
          setTimeout(() => { off(); resolve(null); }, 20000);
        });
        document.getElementById('outlinePanel').classList.remove('closed');
        document.querySelectorAll('#outlineList .outline-item')[i].click();
        return shown;
      }, index);
      assert.equal(page, want[index].page, `"${want[index].title}" (depth ${want[index].depth})`);
    }
  } finally {
    await host.close();
  }
});

// The top bar in the real program at the default window size: one row of
// controls in every language, with a screenshot of each for a look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, ARTIFACTS } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

test('the top bar keeps to one row at the default window size in every language', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-topbar-e2e-'));
  const book = join(dir, 'a book with a fairly long file name.pdf');
  writeFileSync(book, buildPdf({ pages: 3 }));
  const host = await startHost({ args: [book] });
  try {
    await documentsShown(host, 1);
    const locales = await host.run(async () => (await import('./core/i18n.js')).LOCALE_IDS);
    const rows = {};
    for (const loc of locales) {
      const bar = await host.run(async (l) => {
        await (await import('./language/select.js')).changeLocale(l);
        document.getElementById('topbar').classList.add('show');
        // Measured once the language's fonts have loaded and the bar has
        // finished sliding in: a row is what stays, not a frame on the way.
        await document.fonts.ready;
        await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
        await Promise.all(document.getAnimations()
          .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
          .map((a) => a.finished.catch(() => {})));
        await document.fonts.ready;
        // The row's own controls: neither a control not drawn (display: none)
        // nor a popover placed below the bar is in a row.
        const tops = new Set([...document.querySelectorAll('#topbar .topbar-right > :not([hidden])')]
          .filter((el) => el.getClientRects().length > 0 && !['absolute', 'fixed'].includes(getComputedStyle(el).position))
          .map((el) => Math.round(el.getBoundingClientRect().top / 10)));
        return { rows: tops.size, width: window.innerWidth };
      }, loc);
      assert.equal(bar.width, 1100);
      rows[loc] = bar.rows;
      await host.screenshot(join(ARTIFACTS, `topbar-${loc}.png`));
    }
    assert.deepEqual(Object.entries(rows).filter(([, n]) => n !== 1), [], JSON.stringify(rows));
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

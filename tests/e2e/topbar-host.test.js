// The top bar in the real program at the default window size: one row of
// controls in every language, with the find field closed and open (holding
// the longest count it shows while a search reads on), with a screenshot of
// each for a look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, ARTIFACTS } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

// In the page: switches to language `loc`, opens or closes the find field,
// waits for the bar to settle and counts its rows.
async function barRows(loc, finding) {
  await (await import('./language/select.js')).changeLocale(loc);
  const { runAction } = await import('./core/actions.js');
  const { t } = await import('./core/i18n.js');
  document.getElementById('topbar').classList.add('show');
  if (finding) {
    await runAction('openFind');
    const input = document.getElementById('findInput');
    input.value = 'Wörterbuch';
    document.getElementById('findCount').textContent = t('findCountReading', { current: 1234, total: 5678, pct: 99 });
  } else {
    runAction('closeFind');
  }
  // Measured once the language's fonts have loaded and the bar has
  // finished sliding in: a row is what stays, not a frame on the way.
  await document.fonts.ready;
  await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
  await Promise.all(document.getAnimations()
    .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
    .map((a) => a.finished.catch(() => {})));
  await document.fonts.ready;
  // The bar's own controls on either side: neither a control not drawn
  // (display: none) nor a popover placed below the bar is in a row. Rows
  // are told apart by their middles.
  const drawn = (selector) => [...document.querySelectorAll(selector)]
    .filter((el) => el.getClientRects().length > 0 && !['absolute', 'fixed'].includes(getComputedStyle(el).position))
    .map((el) => ({ id: el.id || el.className, box: el.getBoundingClientRect() }));
  const right = drawn('#topbar .topbar-right > :not([hidden])');
  const find = drawn('#topbar .find-box > :not([hidden])');
  const middles = [...right, ...find].map(({ box }) => (box.top + box.bottom) / 2).sort((a, b) => a - b);
  const rows = middles.filter((m, i) => i === 0 || m - middles[i - 1] > 12).length;
  // The find field's controls lie whole in the window, none under another.
  const overlaps = find.flatMap((a) => right
    .filter((b) => a.box.left < b.box.right - 1 && b.box.left < a.box.right - 1)
    .map((b) => `${a.id} under ${b.id}`));
  const outside = find.filter(({ box }) => box.left < 0 || box.right > window.innerWidth).map(({ id }) => `${id} outside`);
  const field = document.getElementById('findInput').getBoundingClientRect();
  return { rows, width: window.innerWidth, fieldWidth: Math.round(field.width), hidden: [...overlaps, ...outside] };
}

test('the top bar keeps to one row at the default window size in every language, finding or not', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-topbar-e2e-'));
  const book = join(dir, 'a book with a fairly long file name.pdf');
  writeFileSync(book, buildPdf({ pages: 3 }));
  const host = await startHost({ args: [book] });
  try {
    await documentsShown(host, 1);
    const locales = await host.run(async () => (await import('./core/i18n.js')).LOCALE_IDS);
    const rows = {};
    const covered = {};
    for (const finding of [false, true]) {
      for (const loc of locales) {
        const bar = await host.run(barRows, loc, finding);
        assert.equal(bar.width, 1100);
        if (finding) assert.ok(bar.fieldWidth >= 100, `${loc}: the find field keeps room to type (${bar.fieldWidth} px)`);
        if (bar.hidden.length) covered[`${loc}${finding ? ' finding' : ''}`] = bar.hidden;
        rows[`${loc}${finding ? ' finding' : ''}`] = bar.rows;
        await host.screenshot(join(ARTIFACTS, `topbar-${loc}${finding ? '-find' : ''}.png`));
      }
    }
    assert.deepEqual(Object.entries(rows).filter(([, n]) => n !== 1), [], JSON.stringify(rows));
    assert.deepEqual(covered, {}, 'every control of the find field shows, none under another');
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

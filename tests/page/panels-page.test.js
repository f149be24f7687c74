// The outline, bookmark and jump panels in the real page (headless Chromium,
// browser mode), on generated documents with outlines and stored bookmarks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openReader } from '../support/browser.js';
import { openBook, makePdf, waitIdle } from '../support/pdf-pages.js';
import { bigOutline } from '../support/pdf-outline.js';
import { recordToasts, toasts } from '../support/reader-page.js';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

const XSS_TITLE = '<img src=x onerror="window.__xss = 1">';
const OUTLINE = [
  {
    title: 'Cover',
    page: 1,
    children: [{ title: 'Named chapter', name: 'chap3', children: [{ title: 'Deep', page: 4 }] }],
  },
  { title: '', page: 2 },
  { title: XSS_TITLE, page: 5 },
  { title: 'Web link', raw: '/A << /S /URI /URI (https://example.org/) >>' },
  { title: 'Unknown name', name: 'nosuch' },
  { title: 'Dangling reference', raw: '/Dest [999 0 R /Fit]' },
  { title: 'No page', raw: '/Dest [null /Fit]' },
];
const NAMES = { chap3: 3 };

const state = (page) => page.evaluate(async () => {
  const { state: s } = await import('./core/state.js');
  return { page: s.currentPage, docId: s.docId };
});
// Waits until the view starts at page `num` and no turn is running.
async function waitPage(page, num) {
  await waitIdle(page);
  await page.waitForFunction((n) => window.__readerState.currentPage === n, num, { polling: 20 });
}
// Clicks a control by script: the top bar may be hidden away from the pointer.
const clickId = (page, id) => page.evaluate((i) => document.getElementById(i).click(), id);
const isClosed = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('closed'), id);
const showPage = (page, n) => page.evaluate(async (p) => (await import('./view/page-view.js')).showPage(p), n);
const outlineRows = (page) => page.evaluate(() => [...document.querySelectorAll('#outlineList > *')]
  .map((e) => ({ cls: e.className, text: e.textContent, pad: e.style.paddingLeft })));

async function clickOutlineRow(page, text) {
  await page.evaluate(() => document.getElementById('outlinePanel').classList.remove('closed'));
  await page.locator('#outlineList .outline-item', { hasText: text }).first().click();
  await page.waitForTimeout(150);
}

test('the outline lists every level as text, and a click shows the target page when it has one', async () => {
  const r = await openReader(harness);
  try {
    await openBook(r.page, { pages: 6, outline: OUTLINE, names: NAMES });
    await r.page.waitForFunction(() => document.querySelectorAll('#outlineList .outline-item').length > 0);
    assert.deepEqual(await outlineRows(r.page), [
      { cls: 'outline-item', text: 'Cover', pad: '14px' },
      { cls: 'outline-item', text: 'Named chapter', pad: '30px' },
      { cls: 'outline-item', text: 'Deep', pad: '46px' },
      { cls: 'outline-item', text: '(untitled)', pad: '14px' },
      { cls: 'outline-item', text: XSS_TITLE, pad: '14px' },
      { cls: 'outline-item', text: 'Web link', pad: '14px' },
      { cls: 'outline-item', text: 'Unknown name', pad: '14px' },
      { cls: 'outline-item', text: 'Dangling reference', pad: '14px' },
      { cls: 'outline-item', text: 'No page', pad: '14px' },
    ]);
    assert.equal(await r.page.evaluate(() => document.querySelector('#outlineList img')), null, 'no markup from a title');

    for (const [title, want] of [['Named chapter', 3], ['Deep', 4], [XSS_TITLE, 5], ['(untitled)', 2]]) {
      await clickOutlineRow(r.page, title);
      await waitPage(r.page, want);
      assert.equal(await isClosed(r.page, 'outlinePanel'), true, `${title} closes the panel`);
    }
    for (const title of ['Web link', 'Unknown name', 'Dangling reference', 'No page']) {
      await clickOutlineRow(r.page, title);
      assert.equal((await state(r.page)).page, 2, `${title} leads nowhere`);
      assert.equal(await isClosed(r.page, 'outlinePanel'), false, `${title} keeps the panel open`);
    }
    assert.equal(await r.page.evaluate(() => window.__xss), undefined);
    assert.deepEqual(r.errors, []);

    // A document without an outline says so, replacing the previous rows.
    await openBook(r.page, { pages: 2, name: 'plain.pdf' });
    await r.page.waitForFunction(() => document.querySelector('#outlineList .outline-empty'));
    assert.deepEqual(await outlineRows(r.page), [{ cls: 'outline-empty', text: 'This PDF has no built-in outline', pad: '' }]);
  } finally {
    await r.close();
  }
});

test('a long outline builds its rows in batches as the list scrolls', async () => {
  const r = await openReader(harness);
  try {
    const entries = bigOutline(1500, 40);
    let last = entries.at(-1);
    while (last.children?.length) last = last.children.at(-1);
    await openBook(r.page, { pages: 40, outline: entries });
    await r.page.evaluate(() => document.getElementById('outlinePanel').classList.remove('closed'));
    await r.page.waitForFunction(() => document.querySelectorAll('#outlineList .outline-item').length > 0);
    const first = await r.page.evaluate(() => document.querySelectorAll('#outlineList .outline-item').length);
    assert.ok(first < 1500, `only a first batch is built (${first})`);
    // Scrolling to the end brings every row, in order.
    await r.page.waitForFunction(() => {
      const list = document.getElementById('outlineList');
      list.scrollTop = list.scrollHeight;
      return list.querySelectorAll('.outline-item').length === 1500 && !list.querySelector('.outline-more');
    }, null, { polling: 50, timeout: 20000 });
    const ends = await r.page.evaluate(() => {
      const rows = document.querySelectorAll('#outlineList .outline-item');
      return [rows[0].textContent, rows[rows.length - 1].textContent];
    });
    assert.deepEqual(ends, ['Chapter 1', last.title]);
    // The last row leads to its page like the first.
    await r.page.locator('#outlineList .outline-item').last().click();
    await waitPage(r.page, last.page);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('B marks and unmarks pages; ribbons and the panel follow; the list is stored per document', async () => {
  const r = await openReader(harness);
  try {
    await openBook(r.page, { pages: 8 });
    await recordToasts(r.page);
    const { docId } = await state(r.page);
    const stored = () => r.page.evaluate(async (id) => (await import('./core/store.js')).store.bookmarksOf(id), docId);
    const ribbons = () => r.page.evaluate(() => document.querySelectorAll('#pageHost .bookmark-ribbon').length);
    const rows = () => r.page.evaluate(() => [...document.querySelectorAll('#bookmarkList > *')].map((e) => e.textContent));

    for (const [page, want] of [[7, [7]], [3, [3, 7]], [7, [3]]]) {
      await showPage(r.page, page);
      await r.page.keyboard.press('b');
      assert.deepEqual(await stored(), want, `B on page ${page}`);
      assert.equal(await ribbons(), want.includes(page) ? 1 : 0, `ribbon on page ${page}`);
    }
    assert.deepEqual(await toasts(r.page), ['Bookmark added: page 7', 'Bookmark added: page 3', 'Bookmark removed: page 7']);

    // Turning away removes the ribbon; turning back shows it.
    await showPage(r.page, 3);
    await r.page.keyboard.press('ArrowRight');
    await waitPage(r.page, 4);
    assert.equal(await ribbons(), 0);
    await r.page.keyboard.press('ArrowLeft');
    await waitPage(r.page, 3);
    assert.equal(await ribbons(), 1);

    // No ribbon while a part is shown; it is back with the full view.
    await r.page.evaluate(async () => { window.__st = (await import('./core/state.js')).state; });
    const partIs = (part) => r.page.waitForFunction((z) => window.__st.partZoom === z
      && (z === null ? !!document.querySelector('#pageHost canvas.base') : !!document.querySelector('#pageHost .part-zoom-wrap')), part);
    await r.page.keyboard.press('u');
    await partIs('top');
    assert.equal(await ribbons(), 0, 'none during part zoom');
    await r.page.keyboard.press('Escape');
    await partIs(null);
    await r.page.waitForFunction(() => document.querySelectorAll('#pageHost .bookmark-ribbon').length === 1, null, { timeout: 5000 })
      .catch(() => {}); // the assertion below reports the count
    assert.equal(await ribbons(), 1, 'back after part zoom');
    // The part's own toast is not the bookmarks' concern.
    await r.page.evaluate(() => { window.__toasts = window.__toasts.filter((x) => !x.startsWith('Top zoom')); });

    // The panel lists the marks; a page button shows the page and closes it.
    await clickId(r.page, 'btnBookmarks');
    assert.deepEqual(await rows(), ['Page 3✕']);
    assert.equal(await r.page.getAttribute('#bookmarkList .bm-del', 'title'), 'Remove bookmark');
    await showPage(r.page, 1);
    await r.page.click('#bookmarkList .bm-row .outline-item');
    await waitPage(r.page, 3);
    assert.equal(await isClosed(r.page, 'bookmarkPanel'), true);
    // Deleting the last mark leaves the panel open, says so, removes the ribbon.
    await clickId(r.page, 'btnBookmarks');
    await r.page.click('#bookmarkList .bm-del');
    assert.deepEqual(await rows(), ['No bookmarks yet']);
    assert.equal(await isClosed(r.page, 'bookmarkPanel'), false);
    assert.equal(await ribbons(), 0);
    assert.deepEqual(await stored(), []);
    assert.deepEqual(await toasts(r.page), ['Bookmark added: page 7', 'Bookmark added: page 3', 'Bookmark removed: page 7'], 'no toast on delete');

    // Another document has its own (empty) list.
    await r.page.keyboard.press('Escape');
    await openBook(r.page, { pages: 3, name: 'other.pdf' });
    await clickId(r.page, 'btnBookmarks');
    assert.deepEqual(await rows(), ['No bookmarks yet']);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('stored bookmarks that are not pages of the document are neither shown nor rewritten until a change', async () => {
  const size = makePdf({ pages: 6 }).length;
  const docId = `book.pdf|${size}`;
  const bad = [4, 2, 2.5, '3', 0, -1, 99, null, 4];
  const store = { progress: { [docId]: { page: 4, zoom: 1, bookmarks: bad } }, recents: [], settings: {} };
  const r = await openReader(harness, { storage: { 'tamsel:store': JSON.stringify(store) } });
  try {
    await openBook(r.page, { pages: 6 });
    await clickId(r.page, 'btnBookmarks');
    const rows = () => r.page.evaluate(() => [...document.querySelectorAll('#bookmarkList .outline-item')].map((e) => e.textContent));
    assert.deepEqual(await rows(), ['Page 2', 'Page 4']);
    assert.equal(await r.page.evaluate(() => document.querySelectorAll('#pageHost .bookmark-ribbon').length), 1, 'page 4 is marked');
    await r.page.waitForTimeout(600); // past the store's write delay
    const saved = async () => JSON.parse(await r.page.evaluate(() => localStorage.getItem('tamsel:store'))).progress[docId].bookmarks;
    assert.deepEqual(await saved(), bad, 'kept as stored while unchanged');
    await r.page.keyboard.press('Escape');
    await showPage(r.page, 5);
    await r.page.keyboard.press('b');
    await r.page.waitForTimeout(600);
    assert.deepEqual(await saved(), [2, 4, 5], 'rewritten with the change');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('the jump box goes to a page of the document and refuses anything else', async () => {
  const r = await openReader(harness);
  try {
    await openBook(r.page, { pages: 12 });
    await recordToasts(r.page);
    const cases = [
      // typed, page after (from page 6), refused
      ['7', 7, false],
      ['12', 12, false],
      ['', 6, true],
      ['0', 6, true],
      ['-3', 6, true],
      ['2.9', 6, true],
      ['13', 6, true],
      ['e', 6, true], // not a number: the field reads empty
      ['1e1', 6, true],
    ];
    for (const [typed, want, refused] of cases) {
      await showPage(r.page, 6);
      await r.page.evaluate(() => { window.__toasts.length = 0; });
      await r.page.keyboard.press('Control+g');
      const box = await r.page.evaluate(() => ({
        open: !document.getElementById('jumpBox').classList.contains('closed'),
        focused: document.activeElement?.id,
        total: document.getElementById('jumpTotal').textContent,
        value: document.getElementById('jumpInput').value,
      }));
      assert.deepEqual(box, { open: true, focused: 'jumpInput', total: 'of 12', value: '' });
      await r.page.keyboard.type(typed);
      await r.page.keyboard.press('Enter');
      await r.page.waitForTimeout(100);
      assert.equal((await state(r.page)).page, want, `"${typed}"`);
      assert.equal(await isClosed(r.page, 'jumpBox'), true, `"${typed}" closes the box`);
      assert.deepEqual(await toasts(r.page), refused ? ['Page number out of range'] : [], `"${typed}" toast`);
    }
    // Escape in the field only closes the box; keys typed there are no commands.
    await clickId(r.page, 'btnJump');
    await r.page.keyboard.type('3');
    await r.page.keyboard.press('Escape');
    assert.equal(await isClosed(r.page, 'jumpBox'), true);
    assert.equal((await state(r.page)).page, 6);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

// The outline panel: the document's own table of contents, every level
// expanded, a click showing the entry's page. Titles are set as text, never
// as markup. Rows are built in one pass into a fragment; a long outline is
// built in batches, the next one when the reader scrolls near the end, so
// opening the panel and scrolling stay quick with thousands of entries.
import { state } from '../core/state.js';
import { t } from '../core/i18n.js';
import { $, el, setClosedId } from '../core/dom.js';
import { showPage } from '../view/page-view.js';
import { flattenOutline, rowIndent } from './outline-rules.js';
import { destinationPage } from '../view/destination.js';

// Rows built per batch.
export const OUTLINE_BATCH = 200;
// How far below the visible rows the next batch is already built.
const PRELOAD_MARGIN = '800px';

// The outline on show: the document it belongs to, its rows, how many are
// built, the "untitled" text of the language it was built in, and the
// observer that builds the next batch.
let shown = { doc: null, rows: [], built: 0, untitled: '', observer: null };
// Builds are numbered; only the latest fills the list.
let lastBuild = 0;

// The 1-based page an outline entry leads to, or null: named destinations
// are looked up first; an entry without a destination (a web link, for
// instance), a destination without a page, or any engine error gives null.
export function outlineItemPage(item, doc = state.pdfDoc) {
  return destinationPage(item?.dest, doc);
}

function makeRow(row, index) {
  const btn = el('button', 'outline-item', row.title ?? shown.untitled);
  btn.type = 'button';
  btn.dataset.index = String(index);
  btn.style.paddingLeft = `${rowIndent(row.depth)}px`;
  return btn;
}

// Builds the next batch of rows, and a marker below them while more remain.
function buildBatch(list) {
  list.querySelector('.outline-more')?.remove();
  const end = Math.min(shown.rows.length, shown.built + OUTLINE_BATCH);
  const fragment = document.createDocumentFragment();
  for (let i = shown.built; i < end; i += 1) fragment.append(makeRow(shown.rows[i], i));
  shown.built = end;
  if (end < shown.rows.length) {
    const more = el('div', 'outline-more');
    fragment.append(more);
    shown.observer.observe(more);
  }
  list.append(fragment);
}

function reset(list) {
  shown.observer?.disconnect();
  shown = { doc: null, rows: [], built: 0, untitled: '', observer: null };
  list.replaceChildren();
}

// Fills the outline panel from the current document. An outline the engine
// cannot read rejects, leaving the list empty.
export async function buildOutline() {
  const list = $('outlineList');
  const doc = state.pdfDoc;
  if (!list) return;
  const build = ++lastBuild;
  reset(list);
  if (!doc) return;
  const outline = await doc.getOutline();
  // A later build (of this document or the next) fills the list.
  if (build !== lastBuild || state.pdfDoc !== doc) return;
  const rows = flattenOutline(outline);
  if (!rows.length) {
    list.append(el('div', 'outline-empty', t('noOutline')));
    return;
  }
  const observer = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) buildBatch(list);
  }, { root: list, rootMargin: PRELOAD_MARGIN });
  shown = { doc, rows, built: 0, untitled: t('untitled'), observer };
  buildBatch(list);
}

// A click on a row: with a page, close the panel and show it; without one
// nothing happens and the panel stays open.
async function onOutlineClick(e) {
  const btn = e.target.closest?.('.outline-item');
  if (!btn) return;
  const { doc, rows } = shown;
  const row = rows[Number(btn.dataset.index)];
  // Rows of a document no longer current lead nowhere.
  if (!row || !doc || state.pdfDoc !== doc) return;
  const page = await outlineItemPage(row.item, doc);
  if (page === null || state.pdfDoc !== doc) return;
  setClosedId('outlinePanel', true);
  await showPage(page);
}

export function bindOutlineList() {
  $('outlineList')?.addEventListener('click', (e) => {
    onOutlineClick(e).catch((err) => console.error('outline jump failed', err));
  });
}

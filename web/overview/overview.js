// The page overview (O, or its entry in the top bar's menu): the
// document's pages as small pictures in a grid over the reader, the
// current page marked. The arrows, Home, End, Page Up and Page Down move
// the mark; Enter, Space or a click shows the marked page and closes the
// overview; Escape or O closes it. While it is open it takes every key, so
// no shortcut of the reader acts behind it. Closing it, or a new document,
// cancels the drawing and releases every picture and cell.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $, setClosedId } from '../core/dom.js';
import { defineActions } from '../core/actions.js';
import { showPage } from '../view/page-view.js';
import { PageGrid } from './overview-grid.js';
import { ThumbPainter } from './overview-thumbs.js';
import { overviewKey, moveMark, paintOrder } from './overview-rules.js';

// The overview on screen: {doc, grid, painter, order, frame}, or null.
let shown = null;
// Opens are numbered; a close or a later open makes a pending one void.
let openTicket = 0;

export const isOverviewOpen = () => shown !== null;

// Builds the cells in reach of the list's scroll position and tells the
// painter which pictures to draw, those on screen first.
function refresh() {
  if (!shown) return;
  const { grid, painter } = shown;
  const { visible, built } = grid.update((page) => painter.thumb(page));
  shown.order = paintOrder(visible, built);
  painter.wake();
}

function refreshAtNextFrame() {
  if (!shown || shown.frame) return;
  shown.frame = requestAnimationFrame(() => {
    if (!shown) return;
    shown.frame = 0;
    refresh();
  });
}

// Shows the overview of the open document, the current page marked.
export async function openOverview() {
  const doc = state.pdfDoc;
  const list = $('overviewList');
  if (!doc || !list || shown) return;
  const ticket = ++openTicket;
  // The blank paper of a page not yet drawn takes the current page's shape.
  const unit = (await doc.getPage(state.currentPage)).getViewport({ scale: 1 });
  if (ticket !== openTicket || state.pdfDoc !== doc || shown) return;
  setClosedId('overviewBox', false);
  const grid = new PageGrid(list, doc.numPages, { label: (n) => t('pageLabel', { n }), unit });
  const painter = new ThumbPainter(doc, {
    wanted: () => (shown?.painter === painter ? shown.order : []),
    place: (page, canvas) => grid.show(page, canvas),
    // Lets tests and benchmarks see when the pictures in reach are drawn.
    onSettled: () => performance.mark('overview-drawn', { detail: grid.mark }),
  });
  shown = { doc, grid, painter, order: [], frame: 0 };
  grid.layout();
  grid.setMark(state.currentPage, { centre: true });
  refresh();
  list.focus({ preventScroll: true });
  performance.mark('overview-opened', { detail: doc.numPages });
}

// Closes the overview: the drawing stops, pictures and cells are released.
export function closeOverview() {
  openTicket += 1;
  if (!shown) return;
  const { grid, painter, frame } = shown;
  shown = null;
  cancelAnimationFrame(frame);
  painter.stop();
  grid.clear();
  setClosedId('overviewBox', true);
  $('stage')?.focus({ preventScroll: true });
  performance.mark('overview-closed');
}

export function toggleOverview() {
  if (shown) closeOverview();
  else return openOverview();
  return undefined;
}

// Shows page `page` of the overview's document and closes the overview.
function choose(page) {
  const doc = shown?.doc;
  closeOverview();
  if (!doc || state.pdfDoc !== doc) return;
  showPage(page).catch((err) => console.error('overview: page show failed', err));
}

function moveTo(move) {
  const { grid } = shown;
  const rtl = document.documentElement.dir === 'rtl';
  grid.setMark(moveMark(grid.mark, move, { count: grid.count, columns: grid.columns, pageRows: grid.pageRows, rtl }));
  refresh();
}

// Every key while the overview is open (window, capture phase, installed
// before the reader's own listeners there, which never see it). Keys the
// overview does not use keep their default (Tab moves between the list and
// the close button).
function onKeyWhileOpen(e) {
  if (!shown) return;
  e.stopImmediatePropagation();
  const does = overviewKey(e);
  // Enter or Space on the close button presses it.
  if (does === null || (does === 'choose' && e.target === $('btnOverviewClose'))) return;
  e.preventDefault();
  if (does === 'close') closeOverview();
  else if (does === 'choose') choose(shown.grid.mark);
  else moveTo(does.move);
}

function onListClick(e) {
  const cell = e.target.closest?.('.overview-cell');
  if (cell && shown) choose(Number(cell.dataset.page));
}

function onResize() {
  if (!shown) return;
  shown.grid.layout();
  shown.grid.setMark(shown.grid.mark);
  refresh();
}

export function installOverview() {
  // Installed before the reader's key listeners, which it shields.
  window.addEventListener('keydown', onKeyWhileOpen, true);
  window.addEventListener('resize', onResize);
  const list = $('overviewList');
  list?.addEventListener('scroll', refreshAtNextFrame, { passive: true });
  list?.addEventListener('click', onListClick);
  $('btnOverviewClose')?.addEventListener('click', closeOverview);
  // Ctrl+wheel would zoom the reader behind the overview.
  $('overviewBox')?.addEventListener('wheel', (e) => {
    if (e.ctrlKey) {
      e.preventDefault();
      e.stopPropagation();
    }
  }, { passive: false });
  on('document-opened', closeOverview);
  on('document-closed', closeOverview);
  on('locale-changed', () => shown?.grid.relabel());
  defineActions({ toggleOverview });
}

// Bookmarks: pages the reader marked in the current document, kept in its
// progress entry; the ribbon on a marked page in view; the bookmark panel.
// Stored entries that are not whole page numbers of the document are neither
// shown nor jumped to; the stored list is written only when the reader
// changes it.
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { t } from '../core/i18n.js';
import { $, el, setClosedId } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { showPage } from '../view/page-view.js';
import { visiblePages } from '../view/layout.js';
import { usableBookmarks, toggledBookmarks, ribbonOffset } from './bookmark-rules.js';

// The current document's bookmarks, ascending; empty without a document.
export function getBookmarks() {
  if (!state.pdfDoc || !state.docId) return [];
  return usableBookmarks(store.bookmarksOf(state.docId), state.pdfDoc.numPages);
}

// Whether page p of the current document is marked.
export function isBookmarked(p) {
  return getBookmarks().includes(p);
}

// Redraws the ribbons of the view on screen; none during part zoom.
export function updateRibbon() {
  const host = $('pageHost');
  if (!host) return;
  host.querySelectorAll('.bookmark-ribbon').forEach((r) => r.remove());
  if (!state.pdfDoc || state.partZoom) return;
  const pages = visiblePages();
  const marked = getBookmarks();
  pages.forEach((page, index) => {
    if (!marked.includes(page)) return;
    const ribbon = el('div', 'bookmark-ribbon');
    const right = ribbonOffset(index, pages.length);
    if (right) ribbon.style.right = right;
    host.append(ribbon);
  });
}

function bookmarkRow(page) {
  const row = el('div', 'bm-row');
  row.dataset.page = String(page);
  const go = el('button', 'outline-item', t('pageLabel', { n: page }));
  go.type = 'button';
  const del = el('button', 'bm-del', '✕');
  del.type = 'button';
  del.title = t('removeBookmarkTitle');
  row.append(go, del);
  return row;
}

// The document the bookmark rows were built for.
let listedDocId = null;

// Rebuilds the bookmark list from the store.
export function renderBookmarkPanel() {
  const list = $('bookmarkList');
  if (!list) return;
  listedDocId = state.pdfDoc ? state.docId : null;
  if (!listedDocId) {
    list.replaceChildren();
    return;
  }
  const marks = getBookmarks();
  const fragment = document.createDocumentFragment();
  if (!marks.length) fragment.append(el('div', 'outline-empty', t('noBookmarks')));
  for (const page of marks) fragment.append(bookmarkRow(page));
  list.replaceChildren(fragment);
}

function saveBookmarks(list) {
  store.setBookmarks(state.docId, list);
  updateRibbon();
  renderBookmarkPanel();
}

// Marks or unmarks the current page (key B), with a toast; also during part zoom.
export function toggleBookmark() {
  if (!state.pdfDoc || !state.docId) return;
  const page = state.currentPage;
  const { list, added } = toggledBookmarks(getBookmarks(), page);
  showToast(t(added ? 'bookmarkAdded' : 'bookmarkRemoved', { page }));
  saveBookmarks(list);
}

// Clicks in the list: a page button closes the panel and shows the page;
// a delete button unmarks the page and keeps the panel open, without a toast.
function onBookmarkClick(e) {
  const row = e.target.closest?.('.bm-row');
  // Rows of a document no longer current lead nowhere.
  if (!row || !state.pdfDoc || listedDocId !== state.docId) return;
  const page = Number(row.dataset.page);
  if (e.target.closest('.bm-del')) {
    saveBookmarks(getBookmarks().filter((p) => p !== page));
    return;
  }
  if (!e.target.closest('.outline-item')) return;
  setClosedId('bookmarkPanel', true);
  showPage(page).catch((err) => console.error('bookmark jump failed', err));
}

export function bindBookmarkList() {
  $('bookmarkList')?.addEventListener('click', onBookmarkClick);
}

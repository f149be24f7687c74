// Find in the document: the find field in the top bar (Ctrl+F), searching
// every page from the current one onward while the count grows, Enter/F3 and
// Shift+Enter/Shift+F3 stepping through the matches with wrapping, the
// matches highlighted on the shown pages and the page turned to the selected
// one, Escape closing it all. Matching is the engine viewer's own find
// controller (case, diacritics, ligatures, full/half width and hyphenated
// line breaks are ignored as in its viewer); this module feeds it the pages'
// text in its own order, read ahead by find-text.js.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $, setClosedId, isClosedId } from '../core/dom.js';
import { viewerComponents } from '../core/engine.js';
import { defineActions, runAction } from '../core/actions.js';
import { showPage } from '../view/page-view.js';
import { visiblePages } from '../view/layout.js';
import { shownOverlays } from '../view/page-text.js';
import { startTextReading, SearchCancelled } from './find-text.js';
import { pageAt, positionOf, matchPieces, matchOrdinal, countMessage } from './find-rules.js';

// Typing waits this long for the next key before searching.
const TYPING_DELAY_MS = 120;
// The viewer components are loaded at the first idle moment this long after
// a document shows, so that a search typed at once finds them ready.
const VIEWER_PRELOAD_MS = 1000;

let viewer = null;     // {controller, bus} once the viewer components loaded
let run = null;        // the current document's reading: see startRun
let query = '';

const findOpen = () => !isClosedId('findBox');

// ---- reading the document's text for the controller

// A reading of the current document, from page `start` round the end: the
// controller sees the pages in that order as its own pages 1..n.
function startRun(doc, start) {
  const n = doc.numPages;
  const reading = startTextReading(doc, start);
  const r = { doc, start, n, read: 0, anyText: false, texts: [], cancelled: false, reading };
  const page = (k) => ({
    async getTextContent() {
      const num = pageAt(k, start, n);
      const content = await reading.text(num);
      if (r.cancelled) throw new SearchCancelled();
      r.texts[num] = content.items.map((item) => item.str);
      if (!r.anyText && content.items.some((item) => item.str.trim() !== '')) r.anyText = true;
      r.read += 1;
      if (r === run) countSoon();
      return content;
    },
  });
  r.fakeDoc = { numPages: n, getPage: async (i) => page(i - 1) };
  return r;
}

// The link service the controller asks for the current page and tells to
// turn: pages are numbered in the reading's order.
function linkServiceFor() {
  return {
    get pagesCount() { return run ? run.n : 0; },
    get page() { return run ? positionOf(state.currentPage, run.start, run.n) + 1 : 1; },
    set page(k) { if (run) turnToMatchPage(pageAt(k - 1, run.start, run.n)); },
  };
}

async function loadViewer() {
  if (viewer) return viewer;
  const lib = await viewerComponents();
  if (viewer) return viewer;
  const bus = new lib.EventBus();
  const controller = new lib.PDFFindController({ linkService: linkServiceFor(), eventBus: bus, delay: TYPING_DELAY_MS });
  controller.onIsPageVisible = (k) => !!run && visiblePages().includes(pageAt(k - 1, run.start, run.n));
  bus.on('updatetextlayermatches', ({ pageIndex }) => paintShownPages(pageIndex));
  bus.on('updatefindmatchescount', countSoon);
  bus.on('updatefindcontrolstate', updateCount);
  viewer = { controller, bus };
  return viewer;
}

// Ends the current reading and forgets its matches.
function cancelRun() {
  if (!run) return;
  run.cancelled = true;
  run.reading.cancel();
  run = null;
  viewer?.controller.setDocument(null);
}

// ---- the selected match and the highlights

function matchCounts() {
  const counts = [];
  if (!run || !viewer) return counts;
  const matches = viewer.controller.pageMatches;
  for (let k = 0; k < run.n; k++) {
    if (matches[k]) counts[pageAt(k, run.start, run.n)] = matches[k].length;
  }
  return counts;
}

// The selected match as {page, matchIdx}, or null.
function selectedMatch() {
  const sel = viewer?.controller.selected;
  if (!run || !sel || sel.pageIdx < 0) return null;
  return { page: pageAt(sel.pageIdx, run.start, run.n), matchIdx: sel.matchIdx };
}

// The count follows the reading at most once a frame: pages are read far
// faster than frames are drawn, and each new text is another layout.
let countFrame = 0;

function countSoon() {
  if (!countFrame) countFrame = requestAnimationFrame(updateCount);
}

function updateCount() {
  cancelAnimationFrame(countFrame);
  countFrame = 0;
  const label = $('findCount');
  if (!label) return;
  if (!run || !viewer) {
    label.textContent = '';
    return;
  }
  const counts = matchCounts();
  const total = counts.reduce((sum, c) => sum + (c ?? 0), 0);
  const sel = selectedMatch();
  const current = sel ? matchOrdinal(counts, sel.page, sel.matchIdx) : 0;
  const msg = countMessage({ query, read: run.read, numPages: run.n, total, current, anyText: run.anyText });
  label.textContent = msg ? t(msg.key, msg.params) : '';
  label.classList.toggle('none', msg?.key === 'findNone' || msg?.key === 'findNoText');
}

// Puts a piece's text back as it was.
function unpaint(div, text) {
  if (div.firstElementChild) div.textContent = text;
}

// Wraps the matched characters of the pieces in highlight marks.
function paintOverlay(page, overlay) {
  const divs = overlay.textDivs ?? [];
  const texts = overlay.texts ?? [];
  divs.forEach((div, i) => unpaint(div, texts[i]));
  if (!run || !viewer?.controller.highlightMatches || !query) return null;
  const k = positionOf(page, run.start, run.n);
  const starts = viewer.controller.pageMatches[k];
  const lengths = viewer.controller.pageMatchesLength[k];
  const pieces = run.texts[page];
  if (!starts || !pieces) return null;
  const sel = selectedMatch();
  let selectedMark = null;
  const marks = new Map(); // piece index -> [{start, end, selected}]
  starts.forEach((pos, m) => {
    const isSelected = sel?.page === page && sel.matchIdx === m;
    for (const part of matchPieces(pieces, pos, lengths[m])) {
      if (!marks.has(part.index)) marks.set(part.index, []);
      marks.get(part.index).push({ ...part, selected: isSelected });
    }
  });
  for (const [index, parts] of marks) {
    const div = divs[index];
    const text = texts[index];
    if (!div || text === undefined) continue;
    div.textContent = '';
    let at = 0;
    for (const part of parts.sort((a, b) => a.start - b.start)) {
      if (part.start < at) continue;
      if (part.start > at) div.append(text.slice(at, part.start));
      const mark = document.createElement('span');
      mark.className = part.selected ? 'highlight selected' : 'highlight';
      mark.textContent = text.slice(part.start, part.end);
      div.append(mark);
      if (part.selected && !selectedMark) selectedMark = mark;
      at = part.end;
    }
    if (at < text.length) div.append(text.slice(at));
  }
  return selectedMark;
}

// Repaints the shown page at the controller's reading position `k` (every
// shown page when k is -1 or missing); a zone that does not hold the
// selected match is left for the full page.
function paintShownPages(k = -1) {
  const only = k >= 0 && run ? pageAt(k, run.start, run.n) : null;
  const overlays = shownOverlays().filter(({ page }) => only === null || page === only);
  for (const { page, overlay } of overlays) {
    const mark = paintOverlay(page, textOf.get(overlay) ?? {});
    if (mark && state.partZoom) {
      const frame = overlay.parentElement.getBoundingClientRect();
      const box = mark.getBoundingClientRect();
      if (box.top < frame.top || box.bottom > frame.bottom) runAction('clearPartZoomSilently');
    }
  }
}

// The text pieces of each shown overlay, from "page-text-shown".
const textOf = new WeakMap();

function onPageText({ page, overlay, textDivs, texts }) {
  textOf.set(overlay, { textDivs, texts });
  paintOverlay(page, { textDivs, texts });
}

// Turns to the page of the selected match unless it is shown already; the
// controller is told that it has been shown.
function turnToMatchPage(page) {
  const sel = viewer?.controller.selected;
  viewer?.controller.scrollMatchIntoView({ element: { scrollIntoView() {} }, pageIndex: sel?.pageIdx, matchIndex: sel?.matchIdx });
  if (visiblePages().includes(page)) return;
  showPage(page).catch((err) => console.error('find: page show failed', err));
}

// ---- the field

// Starts reading the current document's text from the current page unless
// that reading runs already.
function ensureRun() {
  if (!viewer || !state.pdfDoc || run?.doc === state.pdfDoc) return;
  cancelRun();
  run = startRun(state.pdfDoc, state.currentPage);
  viewer.controller.setDocument(run.fakeDoc);
}

function dispatchFind(type, previous = false) {
  if (!viewer || !state.pdfDoc) return;
  ensureRun();
  viewer.bus.dispatch('find', {
    source: null,
    type,
    query,
    caseSensitive: false,
    entireWord: false,
    highlightAll: true,
    findPrevious: previous,
    matchDiacritics: false,
  });
  updateCount();
}

// Shows the field (and the top bar with it) and gives it the keys.
export async function openFind() {
  if (!state.pdfDoc) return;
  setClosedId('findBox', false);
  $('topbar')?.classList.add('show', 'finding');
  const input = $('findInput');
  input?.focus();
  input?.select();
  await loadViewer();
  // The text is read while the query is typed.
  if (findOpen()) ensureRun();
}

// Closes the field and takes the highlights away; a reading not finished
// yet stops (a later search reads again from its own page).
export function closeFind() {
  if (!findOpen()) return;
  if (run && run.read < run.n) cancelRun();
  setClosedId('findBox', true);
  $('topbar')?.classList.remove('finding');
  if (viewer) {
    viewer.bus.dispatch('findbarclose', { source: null });
    // The controller takes its highlights away on its own time; the marks go now.
    for (const { overlay } of shownOverlays()) {
      const text = textOf.get(overlay);
      if (text) text.textDivs.forEach((div, i) => unpaint(div, text.texts[i]));
    }
  }
  if (document.activeElement === $('findInput')) $('stage')?.focus({ preventScroll: true });
}

// The next (or previous) match; opens the field when it is closed.
async function findAgain(previous) {
  if (!state.pdfDoc) return;
  if (!findOpen() || !query) {
    await openFind();
    if (!query) return;
  }
  await loadViewer();
  dispatchFind('again', previous);
}

async function onInput(e) {
  query = e.currentTarget.value;
  await loadViewer();
  dispatchFind('');
}

function onFindKey(e) {
  if (e.key === 'Enter' || e.key === 'F3') {
    e.preventDefault();
    findAgain(e.shiftKey).catch((err) => console.error('find failed', err));
  } else if (e.key === 'Escape') {
    e.preventDefault();
    closeFind();
  } else if (e.ctrlKey && (e.key === 'f' || e.key === 'F')) {
    e.preventDefault();
    e.currentTarget.select();
  }
}

let preloadTimer = null;

function preloadViewer() {
  clearTimeout(preloadTimer);
  if (viewer) return;
  preloadTimer = setTimeout(() => {
    const load = () => loadViewer().catch((err) => console.warn('find: viewer components did not load', err));
    if (typeof requestIdleCallback === 'function') requestIdleCallback(load, { timeout: 2000 });
    else load();
  }, VIEWER_PRELOAD_MS);
}

// A new document: the old search ends at once and the field closes.
function onDocumentOpened() {
  cancelRun();
  closeFind();
  query = '';
  const input = $('findInput');
  if (input) input.value = '';
  updateCount();
  preloadViewer();
}

export function installFind() {
  $('findInput')?.addEventListener('keydown', onFindKey);
  $('findInput')?.addEventListener('input', (e) => onInput(e).catch((err) => console.error('find failed', err)));
  on('page-text-shown', onPageText);
  on('document-opened', onDocumentOpened);
  on('document-closed', onDocumentOpened);
  on('locale-changed', updateCount);
  defineActions({
    openFind: () => openFind(),
    closeFind: () => closeFind(),
    findNext: () => findAgain(false),
    findPrevious: () => findAgain(true),
  });
}

// Which pages make up a view. In spread view the cover stands alone, then
// the pages go in pairs, 2-3, 4-5 ...; the last page of a document with an
// even page count stands alone too. The spread view is the reader's stored
// preference, in force only while the interface is upright and the document
// is not made of scanned two-page spreads.
import { state } from '../core/state.js';
import { store } from '../core/store.js';

// ---- pure pairing rules

// First page of the pair that holds page p: 1 for the cover, else the even page.
export function pairStart(p) {
  if (p <= 1) return 1;
  return p % 2 === 0 ? p : p - 1;
}

// Pages of the spread view starting at page s in a document of numPages.
export function spreadPages(s, numPages) {
  return s > 1 && s + 1 <= numPages ? [s, s + 1] : [s];
}

// Whether spreads are shown, from the preference, the rotation and the
// document's kind.
export function spreadInForce(wanted, rotation, preSpread) {
  return Boolean(wanted) && rotation === 0 && !preSpread;
}

// ---- the current document

// The reader's spread preference.
export function spreadMode() {
  return Boolean(store.setting('spread'));
}

// Whether views are two-page spreads right now.
export function spreadActive() {
  return spreadInForce(spreadMode(), state.rotation, state.pdfPreSpread);
}

// First page of the view that contains page p.
export function spreadStart(p) {
  return spreadActive() ? pairStart(p) : p;
}

// Records whether the current document's pages are scanned two-page
// spreads (false for a document just opened, until detection says so).
export function setPreSpread(preSpread) {
  state.pdfPreSpread = Boolean(preSpread);
}

// Page numbers of the current view.
export function visiblePages() {
  if (!state.pdfDoc) return [];
  if (!spreadActive()) return [state.currentPage];
  return spreadPages(pairStart(state.currentPage), state.pdfDoc.numPages);
}

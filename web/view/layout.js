// Which pages make up a view. For now every view is a single page; the
// two-page spread layout fills these rules in.
import { state } from '../core/state.js';

// The reader's spread preference.
export function spreadMode() { return false; }

// Whether views are two-page spreads right now.
export function spreadActive() { return false; }

// First page of the view that contains page p.
export function spreadStart(p) { return p; }

// Records whether the current document's pages are scanned two-page
// spreads (false for a document just opened, until detection says so).
export function setPreSpread(preSpread) {
  state.pdfPreSpread = Boolean(preSpread);
}

// Page numbers of the current view.
export function visiblePages() {
  return state.pdfDoc ? [state.currentPage] : [];
}

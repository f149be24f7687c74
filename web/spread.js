// Spread rules. For now every view is a single page and no document is
// recognised as a scanned spread; the two-page view fills these in.
import { state } from './state.js';
import { t } from './i18n.js';

// The reader's spread preference.
export function spreadMode() { return false; }

// Whether views are two-page spreads right now.
export function spreadActive() { return false; }

// First page of the view that contains page p.
export function spreadStart(p) { return p; }

// Page numbers of the current view.
export function visiblePages() {
  return state.pdfDoc ? [state.currentPage] : [];
}

// The spread switch (key D, btnSpread).
export async function toggleSpread() {}

// Refreshes btnSpread's state, title and text.
export function applySpreadLabel() {
  const btn = document.getElementById('btnSpread');
  if (!btn) return;
  btn.disabled = state.pdfPreSpread;
  btn.title = t(state.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  btn.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

// Whether the document's pages are scanned two-page spreads.
export async function detectPreSpread(_doc) { return false; }

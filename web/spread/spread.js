// The two-page spread switch and scanned-spread detection. For now the
// switch does nothing and no document is recognised as a scanned spread;
// the spread layout fills these in.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { defineActions } from '../core/actions.js';
import { spreadActive, setPreSpread } from '../view/layout.js';

// The spread switch (key D, btnSpread).
export async function toggleSpread() {}

// Refreshes btnSpread's state, title and text.
export function applySpreadLabel() {
  const btn = $('btnSpread');
  if (!btn) return;
  btn.disabled = state.pdfPreSpread;
  btn.title = t(state.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  btn.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

// Whether the document's pages are scanned two-page spreads.
export async function detectPreSpread(_doc) { return false; }

// Detection runs after a document's first view and acts only while that
// document is still current.
async function onDocumentOpened({ doc }) {
  const preSpread = await detectPreSpread(doc);
  if (state.pdfDoc !== doc) return;
  setPreSpread(preSpread);
  applySpreadLabel();
}

export function installSpread() {
  on('locale-changed', applySpreadLabel);
  on('document-opened', onDocumentOpened);
  defineActions({ toggleSpread });
}

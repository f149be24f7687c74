// The two-page spread switch (key D, btnSpread) with its label, and the
// recognition of scanned spreads: after a document's first view is up, a few
// of its pages are rendered small and measured; a document whose pages
// already show two book pages each is then shown as single pages.
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { spreadActive, spreadMode, setPreSpread } from '../view/layout.js';
import { clearPart, refit } from '../view/page-view.js';
import {
  spreadSwitchRefusal, pagesToSampleForPreSpread, sampleWidth, columnInk, spreadMetrics,
  classifyPage, isScannedSpread, PRE_SPREAD_MIN_RATIO,
} from './spread-rules.js';

export const PRE_SPREAD_TOAST_MS = 3400;

// Refreshes btnSpread's state, title and text.
export function applySpreadLabel() {
  const btn = $('btnSpread');
  if (!btn) return;
  btn.disabled = state.pdfPreSpread;
  btn.title = t(state.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  btn.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

// Shows the current page again in the layout now in force, fitted anew.
// A running turn owns the page host: the new layout waits for its end.
async function relayout() {
  if (state.animating) {
    await new Promise((resolve) => {
      const off = on('turn-finished', () => { off(); resolve(); });
    });
  }
  await refit();
}

// The spread switch (key D, btnSpread). Without a document it still flips
// and keeps the preference.
export async function toggleSpread() {
  const refusal = spreadSwitchRefusal({ preSpread: state.pdfPreSpread, rotation: state.rotation });
  if (refusal) {
    showToast(t(refusal));
    return;
  }
  clearPart();
  const wanted = !spreadMode();
  store.setSetting('spread', wanted);
  applySpreadLabel();
  showToast(t(wanted ? 'switchedSpread' : 'switchedSingle'));
  await relayout();
}

// Measures one page of the engine: a candidate for a scanned spread when
// it is wide and a light gutter runs down its middle between two halves of
// like ink; a strong one when it is wider still and the gutter clearer.
export async function analyzePagePreSpread(page) {
  const { width, height } = page.getViewport({ scale: 1 });
  const ratio = width / height;
  if (!(ratio >= PRE_SPREAD_MIN_RATIO)) return { ...classifyPage({ ratio }), ratio };
  const viewport = page.getViewport({ scale: sampleWidth(width) / width });
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.floor(viewport.width));
  canvas.height = Math.max(1, Math.floor(viewport.height));
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  await page.render({ canvasContext: ctx, viewport }).promise;
  const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const metrics = spreadMetrics(columnInk(data, canvas.width, canvas.height));
  return { ...classifyPage({ ratio, ...metrics }), ratio, ...metrics };
}

// Whether the document's pages are scanned two-page spreads. The sampled
// pages are measured one after the other; one that cannot be fetched or
// measured counts as neither kind of candidate.
export async function detectPreSpread(doc) {
  const results = [];
  for (const num of pagesToSampleForPreSpread(doc.numPages)) {
    let page = null;
    try {
      page = await doc.getPage(num);
      results.push(await analyzePagePreSpread(page));
    } catch {
      // An unreadable page is no evidence either way; it only fails to count.
      results.push(null);
    } finally {
      // Drops the page's decoded images; a view render of the same page
      // still running keeps them until it ends.
      page?.cleanup();
    }
  }
  return isScannedSpread(results);
}

// Detection runs after a document's first view and acts only while that
// document is still current. A recognised scanned spread falls back to
// single pages; the preference stays for the next document.
async function onDocumentOpened({ doc }) {
  applySpreadLabel();
  let preSpread = false;
  try {
    preSpread = await detectPreSpread(doc);
  } catch (err) {
    // Detection is an extra: the document stays as it is shown.
    console.warn('spread detection failed', err);
  }
  if (state.pdfDoc !== doc) return;
  setPreSpread(preSpread);
  applySpreadLabel();
  // Lets benchmarks and tests see when detection has decided.
  performance.mark('spread-detected', { detail: { docId: state.docId, preSpread } });
  if (!preSpread || !spreadMode()) return;
  showToast(t('preSpreadDetected'), PRE_SPREAD_TOAST_MS);
  await relayout();
}

export function installSpread() {
  on('locale-changed', applySpreadLabel);
  on('layout-changed', applySpreadLabel);
  on('document-opened', onDocumentOpened);
  defineActions({ toggleSpread });
}

// The document's links over the shown pages: a link to a place in the
// document turns there (Alt+Left and the mouse's back button come back,
// Alt+Right goes forward again; at most 50 places per document); a web or
// mail link shows its address while the pointer is on it and opens in the
// desktop's default program when clicked; any other link does nothing.
import { state } from '../core/state.js';
import { on, emit } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $, setClosed } from '../core/dom.js';
import * as host from '../core/host.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { showPage } from '../view/page-view.js';
import { destinationPage } from '../view/destination.js';
import {
  linkTarget, namedActionPage, emptyHistory, historyLeave, historyStep,
} from './links-rules.js';

let history = emptyHistory();
// The web address the status shows now, or null.
let shownAddress = null;

// ---- the address shown on hover

function showAddress(url) {
  shownAddress = url;
  const status = $('linkStatus');
  if (!status) return;
  status.textContent = url;
  setClosed(status, false);
}

function hideAddress() {
  shownAddress = null;
  const status = $('linkStatus');
  if (status) setClosed(status, true);
}

// ---- going places

async function goToPage(page) {
  if (!state.pdfDoc || page === null) return;
  if (page !== state.currentPage) history = historyLeave(history, { page: state.currentPage });
  await showPage(page);
}

async function stepHistory(dir) {
  if (!state.pdfDoc) return;
  const step = historyStep(history, dir, { page: state.currentPage });
  if (!step) return;
  history = step.history;
  const { page } = step.place;
  if (page >= 1 && page <= state.pdfDoc.numPages) await showPage(page);
}

// Hands a web or mail address to the desktop: the host's opener in hosted
// mode, a new browser window without a handle on the reader otherwise.
async function openWebLink(url) {
  if (!host.isHosted) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  try {
    await host.openDocumentLink(url);
  } catch (err) {
    console.warn('document link not opened', err);
    showToast(t('linkOpenFailed'));
  }
}

async function follow(target) {
  if (target.kind === 'dest') await goToPage(await destinationPage(target.dest));
  else if (target.kind === 'named' && target.action === 'GoBack') await stepHistory(-1);
  else if (target.kind === 'named' && target.action === 'GoForward') await stepHistory(1);
  else if (target.kind === 'named') await goToPage(namedActionPage(target.action, state.currentPage, state.pdfDoc.numPages));
  // Only an address the pointer (or the keys) showed first is opened.
  else if (target.kind === 'web' && shownAddress === target.url) await openWebLink(target.url);
}

// ---- the link layer of a page

function linkElement(target, rect) {
  const a = document.createElement('a');
  a.className = 'doc-link';
  a.href = target.kind === 'web' ? target.url : '#';
  if (target.kind === 'web') a.title = target.url;
  if (target.kind === 'none') a.classList.add('inert');
  Object.assign(a.style, {
    left: `${rect.left}px`, top: `${rect.top}px`, width: `${rect.width}px`, height: `${rect.height}px`,
  });
  a.addEventListener('click', (e) => {
    // The reader never navigates; the stage's zone click is not this click's.
    e.preventDefault();
    e.stopPropagation();
    follow(target).catch((err) => console.error('link failed', err));
  });
  if (target.kind === 'web') {
    const show = () => showAddress(target.url);
    a.addEventListener('mouseenter', show);
    a.addEventListener('focus', show);
    a.addEventListener('mouseleave', hideAddress);
    a.addEventListener('blur', hideAddress);
  }
  return a;
}

// The on-screen box of a link's rectangle in the overlay.
function boxOf(viewport, rect) {
  const [x1, y1] = viewport.convertToViewportPoint(rect[0], rect[1]);
  const [x2, y2] = viewport.convertToViewportPoint(rect[2], rect[3]);
  return {
    left: Math.min(x1, x2), top: Math.min(y1, y2), width: Math.abs(x2 - x1), height: Math.abs(y2 - y1),
  };
}

async function showLinks({ page, overlay, viewport }) {
  const doc = state.pdfDoc;
  const annots = await (await doc.getPage(page)).getAnnotations({ intent: 'display' });
  if (!overlay.isConnected || state.pdfDoc !== doc) return;
  const layer = document.createElement('div');
  layer.className = 'link-layer';
  for (const annot of annots) {
    const target = linkTarget(annot);
    if (!target || !Array.isArray(annot.rect)) continue;
    layer.append(linkElement(target, boxOf(viewport, annot.rect)));
  }
  if (layer.childElementCount) overlay.append(layer);
  emit('page-links-shown', { page });
}

// A page whose links cannot be read shows none; its clicks need not wait.
function linksFailed({ page, overlay }, err) {
  console.warn('links failed', err);
  if (overlay.isConnected) emit('page-links-shown', { page });
}

export function installLinks() {
  on('page-text-shown', (detail) => showLinks(detail).catch((err) => linksFailed(detail, err)));
  on('page-text-cleared', hideAddress);
  on('document-opened', () => {
    history = emptyHistory();
    hideAddress();
  });
  defineActions({
    historyBack: () => stepHistory(-1),
    historyForward: () => stepHistory(1),
  });
}

// Selecting and copying the page's text: a drag across the text layer
// selects, a double click selects a word (both the web view's own), Ctrl+C
// copies the selection as plain text in the page's reading order, Escape
// clears it. The rest of the interface stays unselectable.
import { on } from '../core/events.js';
import { defineActions } from '../core/actions.js';
import { engineLibrary } from '../core/engine.js';
import { cleanCopiedText } from './text-rules.js';

let normalizeUnicode = null;

// Whether the selection lies in the text over the pages.
function selectionInPageText(sel) {
  return !!sel && !sel.isCollapsed && !!sel.anchorNode && !!(sel.anchorNode.nodeType === 1
    ? sel.anchorNode : sel.anchorNode.parentElement)?.closest('.textLayer');
}

function onCopy(e) {
  const sel = document.getSelection();
  if (!selectionInPageText(sel) || !e.clipboardData) return;
  e.clipboardData.setData('text/plain', cleanCopiedText(sel.toString(), normalizeUnicode));
  e.preventDefault();
}

// While a drag selects, the end of the layer stands right after the piece
// where the selection's moving end is, so that the pointer between or past
// lines extends the selection to that line rather than to the page's end.
let pressedLayer = null;
let lastRange = null;

function onPress(e) {
  const layer = e.target?.closest?.('.textLayer');
  if (!layer || e.button !== 0) return;
  pressedLayer = layer;
  lastRange = null;
  layer.classList.add('selecting');
  window.addEventListener('mouseup', () => {
    layer.classList.remove('selecting');
    const end = layer.querySelector(':scope > .endOfContent') ?? layer.querySelector('.endOfContent');
    if (end && end.parentElement !== layer) layer.append(end);
    pressedLayer = null;
  }, { once: true });
}

function onSelectionChange() {
  if (!pressedLayer) return;
  const sel = document.getSelection();
  if (!sel || sel.rangeCount === 0) return;
  const range = sel.getRangeAt(0);
  const movedStart = lastRange && (range.compareBoundaryPoints(Range.END_TO_END, lastRange) === 0
    || range.compareBoundaryPoints(Range.START_TO_END, lastRange) === 0);
  lastRange = range.cloneRange();
  let anchor = movedStart ? range.startContainer : range.endContainer;
  if (anchor.nodeType === Node.TEXT_NODE) anchor = anchor.parentNode;
  const layer = anchor?.parentElement?.closest('.textLayer');
  const end = layer?.querySelector('.endOfContent');
  if (!end || !anchor.parentElement || anchor === end) return;
  anchor.parentElement.insertBefore(end, movedStart ? anchor : anchor.nextSibling);
}

export function installText() {
  document.addEventListener('copy', onCopy);
  document.addEventListener('mousedown', onPress);
  document.addEventListener('selectionchange', onSelectionChange);
  on('page-text-shown', () => {
    if (normalizeUnicode) return;
    engineLibrary().then((lib) => { normalizeUnicode = lib.normalizeUnicode ?? null; }, () => {});
  });
  defineActions({
    clearTextSelection: () => document.getSelection()?.removeAllRanges(),
  });
}

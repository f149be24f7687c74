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

// While a drag selects, the end of the layer catches the pointer, so that
// the selection does not jump to the page's end between lines.
function onPress(e) {
  const layer = e.target?.closest?.('.textLayer');
  if (!layer || e.button !== 0) return;
  layer.classList.add('selecting');
  window.addEventListener('mouseup', () => layer.classList.remove('selecting'), { once: true });
}

export function installText() {
  document.addEventListener('copy', onCopy);
  document.addEventListener('mousedown', onPress);
  on('page-text-shown', () => {
    if (normalizeUnicode) return;
    engineLibrary().then((lib) => { normalizeUnicode = lib.normalizeUnicode ?? null; }, () => {});
  });
  defineActions({
    clearTextSelection: () => document.getSelection()?.removeAllRanges(),
  });
}

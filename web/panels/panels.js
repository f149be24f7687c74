// Navigation panels: outline, bookmarks and the page jump. For now the panels
// stay empty and no page carries a ribbon; the navigation work fills these in.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { isClosedId, setClosedId } from '../core/dom.js';
import { defineActions } from '../core/actions.js';

// Fills the outline panel from the current document.
export async function buildOutline() {}

// Rebuilds the bookmark list.
export function renderBookmarkPanel() {}

// Redraws the bookmark ribbons of the current view.
export function updateRibbon() {}

// Marks or unmarks the current page (key B).
export function toggleBookmark() {}

// Shows the jump box, giving its field focus unless `focus` is false.
export function openJumpBox(_focus = true) {}

function closePanels() {
  setClosedId('outlinePanel', true);
  setClosedId('bookmarkPanel', true);
  setClosedId('jumpBox', true);
}

// The outline and the bookmark list of a new document, while it is current.
async function onDocumentOpened({ doc }) {
  await buildOutline();
  if (state.pdfDoc === doc) renderBookmarkPanel();
}

function onLocaleChanged({ silent }) {
  renderBookmarkPanel();
  // The jump box's page total follows the language; it opens without focus.
  if (!silent && state.pdfDoc) openJumpBox(false);
}

export function installPanels() {
  on('document-opened', onDocumentOpened);
  on('view-shown', updateRibbon);
  on('turn-finished', updateRibbon);
  on('locale-changed', onLocaleChanged);
  defineActions({
    openJumpBox: () => openJumpBox(),
    toggleBookmark: () => toggleBookmark(),
    closePanels,
    toggleBookmarkPanel: () => {
      renderBookmarkPanel();
      setClosedId('bookmarkPanel', !isClosedId('bookmarkPanel'));
    },
    closeBookmarkPanel: () => setClosedId('bookmarkPanel', true),
    toggleOutlinePanel: () => setClosedId('outlinePanel', !isClosedId('outlinePanel')),
    closeOutlinePanel: () => setClosedId('outlinePanel', true),
  });
}

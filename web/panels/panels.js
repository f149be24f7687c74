// Navigation panels: the outline, the bookmarks and the jump box. Registers
// their actions and listeners; each lives in its own module.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { isClosedId, setClosedId } from '../core/dom.js';
import { defineActions } from '../core/actions.js';
import { buildOutline, bindOutlineList } from './outline.js';
import { renderBookmarkPanel, updateRibbon, toggleBookmark, bindBookmarkList } from './bookmarks.js';
import { openJumpBox, bindJumpField } from './jump.js';

// Escape's last step: both panels and the jump box close at once.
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
  on('document-closed', closePanels);
  on('view-shown', updateRibbon);
  on('turn-finished', updateRibbon);
  on('locale-changed', onLocaleChanged);
  bindOutlineList();
  bindBookmarkList();
  bindJumpField();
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

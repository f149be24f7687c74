// Navigation panels: outline, bookmarks and the page jump. For now the panels
// stay empty and no page carries a ribbon; the navigation work fills these in.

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

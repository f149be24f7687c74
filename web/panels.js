// Navigation panels: outline, bookmarks and the page jump. For now the panels
// stay empty and no page carries a ribbon; the navigation work fills these in.

// Fills the outline panel from the current document.
export async function buildOutline() {}

// Rebuilds the bookmark list.
export function renderBookmarkPanel() {}

// Redraws the bookmark ribbons of the current view.
export function updateRibbon() {}

// Zone zoom (one third of a page enlarged) and the zoom level. Zone zoom
// and zoom changes come later; for now requests are ignored, and the zoom
// button's label follows the zoom level.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { defineActions } from '../core/actions.js';

// The zone request of U, M, L and page clicks.
export async function togglePartZoom(_zone) {}

// Ends zone zoom; `silent` leaves out the toast (Escape).
export async function clearPartZoom(_silent) {}

// Shows `zone` again after the view was fitted anew.
export async function applyPartZoomView(_zone) {}

// Sets the zoom level (0.5 to 4) and shows the current page again.
export async function setZoom(_z) {}

// Refreshes the zoom button's label.
export function updateZoomLabel() {
  const btn = $('btnZoomReset');
  if (btn) btn.textContent = t('zoomLabel', { pct: Math.round(state.userZoom * 100) });
}

// Whether a zone is shown.
export function partZoomActive() {
  return state.partZoom != null;
}

export function installZoom() {
  on('locale-changed', updateZoomLabel);
  on('zoom-changed', updateZoomLabel);
  on('layout-changed', ({ zone }) => (zone ? applyPartZoomView(zone) : undefined));
  defineActions({
    setZoom: (z) => setZoom(z),
    resetZoom: () => setZoom(1),
    togglePartZoom: (zone) => togglePartZoom(zone),
    clearPartZoomSilently: () => clearPartZoom(true),
  });
}

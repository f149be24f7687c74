// Zone zoom (one third of a page enlarged) and the zoom level. Zone zoom
// and zoom changes come later; for now requests are ignored. The clean-up
// of zone state in the page host and the zoom label are real, so turns,
// shows and the top bar can already rely on them.
import { state } from './state.js';
import { t } from './i18n.js';

export { pageClickZone } from './input-geometry.js';

const ZONE_CLASSES = ['part-top', 'part-middle', 'part-bottom'];

// The zone request of U, M, L and page clicks.
export async function togglePartZoom(_zone) {}

// Ends zone zoom; `silent` leaves out the toast (Escape).
export async function clearPartZoom(_silent) {}

// Brings the page host in line with `state.partZoom`.
export async function applyPartZoomView() {}

// Sets the zoom level (0.5 to 4) and shows the current page again.
export async function setZoom(_z) {}

// Refreshes the zoom button's label.
export function updateZoomLabel() {
  const btn = document.getElementById('btnZoomReset');
  if (btn) btn.textContent = t('zoomLabel', { pct: Math.round(state.userZoom * 100) });
}

// Removes the zone state from the page host: the wrapper and everything in
// it, the zone classes, and the host's inline overflow and size.
export function cleanupPartZoomDom() {
  const host = document.getElementById('pageHost');
  if (!host) return;
  host.querySelectorAll('.part-zoom-wrap').forEach((wrap) => wrap.remove());
  host.classList.remove(...ZONE_CLASSES);
  host.style.overflow = '';
  host.style.width = '';
  host.style.height = '';
}

// Whether a zone is shown.
export function partZoomActive() {
  return state.partZoom != null;
}

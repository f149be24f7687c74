// The shortcut overlay (Space) and the edge hints shown while the pointer is
// near the left or right edge.
import { $ } from '../core/dom.js';
import { edgeHintsNear } from './geometry.js';

let overlayOpen = false;

export const isHintOverlayOpen = () => overlayOpen;

export function hideEdgeHints() {
  $('shortcutHints')?.classList.add('closed');
  $('shortcutHints')?.setAttribute('aria-hidden', 'true');
  $('edgeHintLeft')?.classList.remove('visible');
  $('edgeHintRight')?.classList.remove('visible');
}

export function setHintOverlay(open) {
  overlayOpen = !!open;
  const overlay = $('hintOverlay');
  overlay?.classList.toggle('closed', !overlayOpen);
  overlay?.setAttribute('aria-hidden', overlayOpen ? 'false' : 'true');
  if (overlayOpen) hideEdgeHints();
}

export function toggleHintOverlay() {
  setHintOverlay(!overlayOpen);
}

// Shows the hints near the pointer; `p` is its logical position and the
// logical viewport width.
export function updateEdgeHints(p) {
  if (overlayOpen) return;
  const near = edgeHintsNear(p.x, p.width);
  const either = near.left || near.right;
  $('edgeHintLeft')?.classList.toggle('visible', near.left);
  $('edgeHintRight')?.classList.toggle('visible', near.right);
  $('shortcutHints')?.classList.toggle('closed', !either);
  $('shortcutHints')?.setAttribute('aria-hidden', either ? 'false' : 'true');
}

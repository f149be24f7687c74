// Portrait rotation: the whole interface turned by 90 or 270 degrees, for a
// laptop stood on its side, always together with fullscreen. This module is
// the only writer of state.rotation.
import { state } from '../core/state.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { clearPart, refit } from '../view/page-view.js';
import { setFullscreen } from './fullscreen.js';
import { delay } from '../core/delay.js';

// Rotation steps of R and btnRotate.
export const ROTATION_CYCLE = { 0: 90, 90: 270, 270: 0 };
// Time for the style sheet's turn to be laid out before the view is fitted.
export const ROTATE_SETTLE_MS = 120;
export const ROTATE_TOAST_MS = 3200;

const ROTATE_LABEL_KEYS = { 0: 'portrait', 90: 'portraitRight', 270: 'portraitLeft' };

// Rotation requests are numbered; only the latest fits the view and speaks.
let lastStep = 0;

// Refreshes btnRotate's label.
export function applyRotateLabel() {
  const btn = $('btnRotate');
  if (btn) btn.textContent = t(ROTATE_LABEL_KEYS[state.rotation] ?? 'portrait');
}

function rotationToast(deg) {
  if (deg === 0) return t('restoredUpright');
  return t('portraitToast', {
    side: t(deg === 90 ? 'sideRight' : 'sideLeft'),
    way: t(deg === 90 ? 'wayCCW' : 'wayCW'),
  });
}

// Turns the interface to 0, 90 or 270 degrees: ends part zoom, goes
// fullscreen when turned (leaves it upright), and fits the view again.
export async function setRotation(deg) {
  if (!Object.hasOwn(ROTATION_CYCLE, deg)) throw new Error(`not a rotation: ${deg}`);
  // The fresh view shown below replaces the part; the re-fit must not bring it back.
  const step = ++lastStep;
  if (state.partZoom) clearPart();
  state.rotation = deg;
  document.body.classList.toggle('rot90', deg === 90);
  document.body.classList.toggle('rot270', deg === 270);
  applyRotateLabel();
  await setFullscreen(deg !== 0);
  await delay(ROTATE_SETTLE_MS);
  // A later request superseded this one; its own re-fit and toast follow.
  if (step !== lastStep) return;
  try {
    await refit();
  } catch (err) {
    // The view stays as it was; the turned interface and its toast still apply.
    console.warn('rotation re-fit failed', err);
  }
  showToast(rotationToast(deg), ROTATE_TOAST_MS);
}

// The next rotation (key R, btnRotate), with or without a document.
export function cycleRotation() {
  return setRotation(ROTATION_CYCLE[state.rotation] ?? 0);
}

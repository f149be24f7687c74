// Portrait rotation, fullscreen and display switching. These come later;
// for now every request is accepted and does nothing, and the rotate
// button's label follows the (always upright) rotation.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { defineActions } from '../core/actions.js';

const ROTATE_LABEL_KEYS = { 0: 'portrait', 90: 'portraitRight', 270: 'portraitLeft' };

// Turns the interface to 0, 90 or 270 degrees.
export async function setRotation(_deg) {}

// Next rotation (key R, btnRotate).
export async function cycleRotation() {}

// Refreshes btnRotate's label.
export function applyRotateLabel() {
  const btn = $('btnRotate');
  if (btn) btn.textContent = t(ROTATE_LABEL_KEYS[state.rotation] ?? 'portrait');
}

export async function setFullscreen(_on) {}

// Fullscreen switch (F11).
export async function toggleFullscreen() {}

// Ctrl+1, Ctrl+2 and btnMonitor.
export async function moveToPrimaryMonitor() {}
export async function moveToSecondaryMonitor() {}
export async function toggleMonitor() {}

// Refreshes btnMonitor's visibility and label.
export async function refreshMonitorButton() {}

function refreshLabels() {
  applyRotateLabel();
  // The display query may take a while; the label follows when it answers.
  Promise.resolve(refreshMonitorButton()).catch((err) => console.warn('monitor refresh failed', err));
}

export function installWindow() {
  on('locale-changed', refreshLabels);
  defineActions({
    cycleRotation, toggleFullscreen, toggleMonitor, moveToPrimaryMonitor, moveToSecondaryMonitor,
  });
}

// The window-level features: portrait rotation, fullscreen and display
// switching. Registers their actions and keeps their labels in the
// interface language.
import { on } from '../core/events.js';
import { defineActions } from '../core/actions.js';
import { applyRotateLabel, cycleRotation } from './rotation.js';
import { toggleFullscreen } from './fullscreen.js';
import {
  moveToPrimaryMonitor, moveToSecondaryMonitor, toggleMonitor, refreshMonitorButton,
} from './displays.js';

function refreshLabels() {
  applyRotateLabel();
  // The display query may take a while; the label follows when it answers.
  refreshMonitorButton();
}

export function installWindow() {
  // The first language applied at start-up announces itself too, so the
  // display button is decided at start-up and after every language change.
  on('locale-changed', refreshLabels);
  defineActions({
    cycleRotation, toggleFullscreen, toggleMonitor, moveToPrimaryMonitor, moveToSecondaryMonitor,
  });
}

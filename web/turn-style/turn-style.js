// The turn style setting: a sideways slide or a paper curl, switched by its
// button, remembered in the settings, and shown on the button in the current
// language.
import { store } from '../core/store.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { turnStyle } from '../view/turn.js';

export function applyTurnStyleLabel() {
  const btn = $('btnTurnStyle');
  if (btn) btn.textContent = t(turnStyle() === 'curl' ? 'turnCurl' : 'turnSlide');
}

export function toggleTurnStyle() {
  const next = turnStyle() === 'curl' ? 'slide' : 'curl';
  store.setSetting('turnStyle', next);
  applyTurnStyleLabel();
  showToast(t(next === 'curl' ? 'switchedCurl' : 'switchedSlide'));
}

export function installTurnStyle() {
  on('locale-changed', applyTurnStyleLabel);
  defineActions({ toggleTurnStyle });
}

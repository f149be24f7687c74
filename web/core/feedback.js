// The two transient feedback elements: the toast and the page indicator.
// Each keeps one hide timer; a new call cancels the previous timer so a late
// timer never hides a newer message.
import { $ } from './dom.js';

export const TOAST_MS = 2600;
export const INDICATOR_HIDE_MS = 2500;

// A fade-out element with a single pending hide timer.
function fader(id) {
  let timer = null;
  return (text, ms) => {
    const node = $(id);
    if (!node) return;
    node.textContent = text;
    node.classList.remove('fade-out');
    clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      node.classList.add('fade-out');
    }, ms);
  };
}

const toast = fader('toast');
const indicator = fader('pageIndicator');

// Shows `msg` (plain text) in the single toast for `ms` milliseconds.
export function showToast(msg, ms = TOAST_MS) {
  toast(String(msg), ms);
}

// The indicator's text for a view: "4-5 / 120" or "7 / 120".
export function indicatorLabel(pages, pageCount) {
  return `${pages.join('-')} / ${pageCount}`;
}

// Shows a view's page numbers in the indicator.
export function showPagesIndicator(pages, pageCount) {
  if (!pages.length) return;
  indicator(indicatorLabel(pages, pageCount), INDICATOR_HIDE_MS);
}

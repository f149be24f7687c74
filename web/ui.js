// Small element helpers and the two transient feedback elements: the toast
// and the page indicator. Each keeps one hide timer; a new call cancels the
// previous timer so a late timer never hides a newer message.
import { state } from './state.js';
import { visiblePages } from './spread.js';

export const TOAST_MS = 2600;
export const INDICATOR_HIDE_MS = 2500;

// The element with that id.
export const $ = (id) => document.getElementById(id);

// Adds or removes the `closed` state class.
export function setClosed(el, closed) {
  el.classList.toggle('closed', closed);
}

// Creates an element with optional class names and text.
export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// A fade-out element with a single pending hide timer.
function fader(id) {
  let timer = null;
  return (text, ms) => {
    const node = $(id);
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

// Shows the current view's page numbers; nothing without an open document.
export function showIndicator() {
  if (!state.pdfDoc) return;
  const pages = visiblePages();
  if (!pages.length) return;
  indicator(indicatorLabel(pages, state.pdfDoc.numPages), INDICATOR_HIDE_MS);
}

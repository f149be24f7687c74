// The page view: the current view's page, zoom and fitted scale, the page
// host element that shows it, the page indicator, the part state of part
// zoom, and fitting again after the window is resized. This module is the
// only writer of those state fields; the rest of the page asks it.
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { emit } from '../core/events.js';
import { $ } from '../core/dom.js';
import { showPagesIndicator } from '../core/feedback.js';
import { spreadActive, spreadStart, visiblePages } from './layout.js';
import { invalidateRenders, prerenderNeighbors, renderView } from './render.js';
import { fitScale, fitColumns } from './geometry.js';

export const RESIZE_DEBOUNCE_MS = 200;
const PART_CLASSES = ['part-top', 'part-middle', 'part-bottom'];

const pageHost = () => $('pageHost');

// Shows number their requests; only the latest may mount its view.
let showToken = 0;
// The part the last show's mount replaced, or null.
let partReplacedByShow = null;

// ---- state writers

// Sets the zoom level (a factor over the fitted scale) without showing.
export function setUserZoom(zoom) {
  state.userZoom = zoom;
  emit('zoom-changed', { zoom });
}

// Makes page the first page of the current view, shows the indicator and
// records the position. Used by shows and turns once their view is ready.
export function commitPage(page) {
  showToken += 1; // a show still rendering would mount an older view
  state.currentPage = page;
  showIndicator();
  store.saveProgress(state.docId, state.currentPage, state.userZoom);
}

// Sets the part shown by part zoom and the full-view canvas kept meanwhile.
export function setPart(part, baseCanvas) {
  state.partZoom = part;
  state.partZoomBaseCanvas = baseCanvas ?? null;
}

// Forgets the part (the page host is cleaned when the next view is mounted).
export function clearPart() {
  setPart(null, null);
}

// Fits page `num` (default: the current page) to the stage.
export async function computeBaseScale(num = state.currentPage) {
  const doc = state.pdfDoc;
  const page = await doc.getPage(num);
  const { width, height } = page.getViewport({ scale: 1 });
  const stage = $('stage');
  state.baseScale = fitScale({
    pageWidth: width,
    pageHeight: height,
    stageWidth: stage.clientWidth,
    stageHeight: stage.clientHeight,
    columns: fitColumns(spreadActive(), doc.numPages),
  });
}

// ---- the page host

// Shows the current view's page numbers; nothing without an open document.
export function showIndicator() {
  if (!state.pdfDoc) return;
  showPagesIndicator(visiblePages(), state.pdfDoc.numPages);
}

// Sizes the page host to a view canvas.
export function sizeHostTo(canvas) {
  const host = pageHost();
  host.style.width = canvas.style.width;
  host.style.height = canvas.style.height;
}

// Removes the part state from the page host: the wrapper and everything in
// it, the part classes, and the host's inline overflow.
export function cleanupPartDom() {
  const host = pageHost();
  if (!host) return;
  host.querySelectorAll('.part-zoom-wrap').forEach((wrap) => wrap.remove());
  host.classList.remove(...PART_CLASSES);
  host.style.overflow = '';
}

// Whether the page host still shows part state.
export function hostHasPart() {
  const host = pageHost();
  return !!host.querySelector('.part-zoom-wrap') || PART_CLASSES.some((c) => host.classList.contains(c));
}

// Puts canvas in the page host as the only, static view.
export function mountView(canvas) {
  const host = pageHost();
  cleanupPartDom();
  host.replaceChildren();
  canvas.className = 'page-layer base';
  canvas.style.transform = '';
  sizeHostTo(canvas);
  host.append(canvas);
}

// ---- showing

// Shows the view containing page num at once, without animation. Of two
// shows in flight only the later one mounts its view; the page host is not
// touched until the new view is ready. Resolves true when it mounted.
export async function showPage(num) {
  const page = spreadStart(num);
  const token = ++showToken;
  const canvas = await renderView(page);
  if (!canvas || token !== showToken) return false;
  partReplacedByShow = state.partZoom;
  clearPart();
  mountView(canvas);
  commitPage(page);
  prerenderNeighbors();
  emit('view-shown', { page });
  return true;
}

// Shows a newly opened document at page and zoom, fitted to the stage.
export async function showDocument(page, zoom) {
  setUserZoom(zoom);
  await computeBaseScale(spreadStart(page));
  return showPage(page);
}

// Fits the current view to the stage again. Listeners of "layout-changed"
// get the part that was shown, so part zoom can show it again.
export async function refit() {
  if (!state.pdfDoc) return;
  const part = state.partZoom;
  invalidateRenders();
  await computeBaseScale();
  // A part asked for while the re-fit was drawing is the one to bring back.
  if (await showPage(state.currentPage)) emit('layout-changed', { part: partReplacedByShow ?? part });
}

let resizeTimer = null;

function scheduleRefit() {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    resizeTimer = null;
    // A running turn owns the host; fit once it has finished.
    if (state.animating) return scheduleRefit();
    refit().catch((err) => console.warn('resize re-fit failed', err));
  }, RESIZE_DEBOUNCE_MS);
}

// Fits again 200 ms after the last resize of the window.
export function installPageView() {
  window.addEventListener('resize', () => {
    if (state.pdfDoc) scheduleRefit();
  });
}

// Page rendering: fits the current page to the stage, rasterises views at the
// device-pixel ratio through the engine, keeps the last seven canvases in the
// render cache, mounts the current view in the page host, renders neighbours
// in the background and fits again after the window is resized.
import { state } from './state.js';
import { store } from './store.js';
import { $, showIndicator } from './ui.js';
import { spreadActive, spreadStart } from './spread.js';
import { updateRibbon } from './panels.js';
import { applyPartZoomView, cleanupPartZoomDom } from './zoom.js';
import { focusReader } from './input.js';
import { RenderCache, CACHE_LIMIT, pageKey, spreadKey } from './render-cache.js';
import {
  fitScale, fitColumns, pixelRatio, canvasSize, spreadSize, drawGutter, neighbourTargets,
} from './view-geometry.js';

export { CACHE_LIMIT, pageKey, spreadKey, zoneKey } from './render-cache.js';

export const PRERENDER_DELAY_MS = 60;
export const RESIZE_DEBOUNCE_MS = 200;

// The rendered canvases, shared by the page view, turns and zone zoom.
export const renderCache = new RenderCache(CACHE_LIMIT);

// The render generation. Renders begun under an older generation come back
// empty; read it through state.renderSeq.
export function invalidateRenders() {
  state.renderSeq += 1;
  renderCache.clear();
}

// The scale every view of the document is drawn at.
export const viewScale = () => state.baseScale * state.userZoom;

// Fits the current page to the stage.
export async function computeBaseScale() {
  const doc = state.pdfDoc;
  const page = await doc.getPage(state.currentPage);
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

function makeCanvas(size) {
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.style.width = `${size.cssWidth}px`;
  canvas.style.height = `${size.cssHeight}px`;
  canvas.className = 'page-layer';
  return canvas;
}

function sizeOf(canvas) {
  return {
    width: canvas.width,
    height: canvas.height,
    cssWidth: parseInt(canvas.style.width, 10),
    cssHeight: parseInt(canvas.style.height, 10),
  };
}

// The canvas of page num at the view scale, or null when superseded.
export async function renderPage(num) {
  const scale = viewScale();
  const hit = renderCache.lookup(pageKey(num), scale);
  if (hit) return hit;
  const g = state.renderSeq;
  let canvas;
  try {
    const page = await state.pdfDoc.getPage(num);
    const d = pixelRatio(window);
    const viewport = page.getViewport({ scale: scale * d });
    canvas = makeCanvas(canvasSize(viewport.width, viewport.height, d));
    await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
    // The canvas holds the pixels now: let the engine drop the page's decoded
    // images and drawing operations, which otherwise stay for every page
    // ever shown (tens of MiB per scanned page).
    page.cleanup();
  } catch (err) {
    // A document replaced meanwhile is destroyed under the render; that
    // render is superseded, not failed.
    if (state.renderSeq !== g) return null;
    throw err;
  }
  if (state.renderSeq !== g) return null;
  renderCache.store(pageKey(num), canvas, scale);
  return canvas;
}

// Two page canvases side by side on white, with the gutter shadow.
export function composeSpread(left, right) {
  const canvas = makeCanvas(spreadSize(sizeOf(left), sizeOf(right)));
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.drawImage(left, 0, 0);
  ctx.drawImage(right, left.width, 0);
  drawGutter(ctx, left.width, canvas.width, canvas.height);
  return canvas;
}

// The canvas of the view that contains page p, or null when superseded.
export async function renderView(p) {
  if (!spreadActive()) return renderPage(p);
  const s = spreadStart(p);
  if (s === 1 || s + 1 > state.pdfDoc.numPages) return renderPage(s);
  const scale = viewScale();
  const hit = renderCache.lookup(spreadKey(s), scale);
  if (hit) return hit;
  const g = state.renderSeq;
  const left = await renderPage(s);
  const right = left && (await renderPage(s + 1));
  if (!left || !right || state.renderSeq !== g) return null;
  const canvas = composeSpread(left, right);
  renderCache.store(spreadKey(s), canvas, scale);
  return canvas;
}

// Sizes the page host to a view canvas.
export function sizeHostTo(canvas) {
  const host = $('pageHost');
  host.style.width = canvas.style.width;
  host.style.height = canvas.style.height;
}

// Puts canvas in the page host as the only, static view.
export function mountView(canvas) {
  const host = $('pageHost');
  host.replaceChildren();
  canvas.className = 'page-layer base';
  canvas.style.transform = '';
  sizeHostTo(canvas);
  host.append(canvas);
}

function leaveZoneZoom() {
  state.partZoom = null;
  state.partZoomBaseCanvas = null;
  cleanupPartZoomDom();
}

let showToken = 0;

// Shows the view containing page num at once, without animation. Of two
// shows in flight only the later one mounts its view.
export async function showPage(num) {
  leaveZoneZoom();
  const page = spreadStart(num);
  state.currentPage = page;
  const token = ++showToken;
  const canvas = await renderView(page);
  if (!canvas || token !== showToken || state.currentPage !== page) return;
  mountView(canvas);
  updateRibbon();
  showIndicator();
  store.saveProgress();
  prerenderNeighbors();
  focusReader();
}

// Renders the views around the current one 60 ms from now, next view first.
export function prerenderNeighbors() {
  const doc = state.pdfDoc;
  if (!doc) return;
  const targets = neighbourTargets(state.currentPage, spreadActive(), doc.numPages);
  setTimeout(async () => {
    for (const p of targets) {
      // Another document has its own neighbours, scheduled by its own show.
      if (state.pdfDoc !== doc) return;
      try {
        await renderPage(p);
        if (spreadActive()) await renderView(p);
      } catch {
        // Background work only: a neighbour that failed here is rendered
        // again, with its error reported, when it is shown.
      }
    }
  }, PRERENDER_DELAY_MS);
}

// Fits the current view to the stage again, keeping an active zone.
export async function refit() {
  if (!state.pdfDoc) return;
  const zone = state.partZoom;
  invalidateRenders();
  await computeBaseScale();
  await showPage(state.currentPage);
  if (zone) {
    state.partZoom = zone;
    state.partZoomBaseCanvas = null;
    await applyPartZoomView();
  }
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

window.addEventListener('resize', () => {
  if (state.pdfDoc) scheduleRefit();
});

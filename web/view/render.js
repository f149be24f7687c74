// Rasterising views: a page or a two-page spread drawn at the view scale and
// the device-pixel ratio through the engine, kept in the render cache (the
// last seven canvases), with the neighbours of the current view rendered in
// the background.
import { state } from '../core/state.js';
import { spreadActive, spreadStart } from './layout.js';
import { RenderCache, CACHE_LIMIT, pageKey, spreadKey } from './render-cache.js';
import { pixelRatio, canvasSize, spreadSize, drawGutter, neighbourTargets } from './geometry.js';
import { drawPage, currentPaperColours } from './paper-draw.js';

export const PRERENDER_DELAY_MS = 60;

// Gives a canvas's pixels back as soon as the render cache lets go of it,
// rather than at some later garbage collection (a page's pixels are MiBs;
// reading through a book would otherwise pile them up). A canvas still on
// screen, or kept by part zoom to come back to, keeps them.
export function releaseCanvas(canvas) {
  if (canvas.isConnected || canvas === state.partZoomBaseCanvas) return;
  canvas.width = 0;
  canvas.height = 0;
}

// The rendered canvases, shared by the page view, turns and part zoom.
export const renderCache = new RenderCache(CACHE_LIMIT, releaseCanvas);

// Starts a new render generation: renders begun under an older one come
// back empty, and the cache is emptied.
export function invalidateRenders() {
  state.renderSeq += 1;
  renderCache.clear();
}

// The scale every view of the document is drawn at.
export const viewScale = () => state.baseScale * state.userZoom;

// A page-layer canvas of the given backing and CSS size.
export function makeCanvas(size) {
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

// Page renders of the reader's own views running now: background drawing
// (the page overview's thumbnails) waits until there are none.
let rendersRunning = 0;
export const readerRendersRunning = () => rendersRunning;

// Renders running now, by page, scale and generation: a page asked for again
// while it is drawn (a turn to the neighbour being pre-rendered) waits for
// that drawing rather than drawing it a second time beside it.
const drawing = new Map();

// The canvas of page num at the view scale, or null when superseded.
export function renderPage(num) {
  const scale = viewScale();
  const hit = renderCache.lookup(pageKey(num), scale);
  if (hit) return Promise.resolve(hit);
  const key = `${pageKey(num)} ${scale} ${state.renderSeq}`;
  let job = drawing.get(key);
  if (!job) {
    job = drawPageAt(num, scale).finally(() => drawing.delete(key));
    drawing.set(key, job);
  }
  return job;
}

// Draws page num at scale into a new canvas and stores it in the cache;
// null when superseded.
async function drawPageAt(num, scale) {
  const g = state.renderSeq;
  let canvas;
  rendersRunning += 1;
  try {
    const page = await state.pdfDoc.getPage(num);
    const d = pixelRatio(window);
    const viewport = page.getViewport({ scale: scale * d });
    canvas = makeCanvas(canvasSize(viewport.width, viewport.height, d));
    await drawPage(page, canvas.getContext('2d'), viewport);
    performance.mark('page-rendered', { detail: num });
    // The canvas holds the pixels now: let the engine drop the page's decoded
    // images and drawing operations, which otherwise stay for every page
    // ever shown (tens of MiB per scanned page).
    page.cleanup();
  } catch (err) {
    // A document replaced meanwhile is destroyed under the render; that
    // render is superseded, not failed.
    if (state.renderSeq !== g) return null;
    throw err;
  } finally {
    rendersRunning -= 1;
  }
  if (state.renderSeq !== g) return null;
  renderCache.store(pageKey(num), canvas, scale);
  return canvas;
}

// Two page canvases side by side on the paper's page, with the gutter shadow.
export function composeSpread(left, right) {
  const canvas = makeCanvas(spreadSize(sizeOf(left), sizeOf(right)));
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = currentPaperColours().page;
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
  let left = await renderPage(s);
  const right = left && (await renderPage(s + 1));
  // Renders stored meanwhile may have pushed the left page out of the cache
  // and released its pixels.
  if (left && !left.width) left = await renderPage(s);
  if (!left || !right || state.renderSeq !== g) return null;
  const canvas = composeSpread(left, right);
  renderCache.store(spreadKey(s), canvas, scale);
  return canvas;
}

// Renders the views around the current one 60 ms from now, next view first.
// A page turn that begins meanwhile stops them: drawing a page takes the
// main thread for longer than a frame, and the turn's end asks again for the
// neighbours of the view it leads to.
export function prerenderNeighbors() {
  const doc = state.pdfDoc;
  if (!doc) return;
  const targets = neighbourTargets(state.currentPage, spreadActive(), doc.numPages);
  setTimeout(async () => {
    for (const p of targets) {
      // Another document has its own neighbours, scheduled by its own show.
      if (state.pdfDoc !== doc || state.animating) return;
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

// Pure geometry of the page view: fitting a page to the stage, canvas sizes at
// a device-pixel ratio, spread composition and neighbour targets. No DOM here.
import { readerValues } from '../core/values.js';

// Space kept free around the page inside the stage (half on each side).
export const STAGE_MARGIN = readerValues.stage.margin;

// Columns the fit reserves: two page widths in spread view, unless the
// document has a single page.
export function fitColumns(spreadOn, numPages) {
  return spreadOn && numPages > 1 ? 2 : 1;
}

// CSS pixels per PDF unit at which a page of pageWidth x pageHeight fits the
// stage. A stage smaller than its margin still yields a positive scale, so a
// collapsed window never produces an empty or negative canvas size.
export function fitScale({ pageWidth, pageHeight, stageWidth, stageHeight, columns = 1 }) {
  const availW = Math.max(1, stageWidth - STAGE_MARGIN);
  const availH = Math.max(1, stageHeight - STAGE_MARGIN);
  return Math.min(availH / pageHeight, availW / (pageWidth * columns));
}

// The window's device-pixel ratio, or 1 when it reports none.
export function pixelRatio(win = globalThis) {
  const d = Number(win?.devicePixelRatio);
  return Number.isFinite(d) && d > 0 ? d : 1;
}

// Backing store (device pixels) and on-screen size (CSS pixels) of a canvas
// for a viewport that was taken at the view scale times the pixel ratio d.
// Never below 1 x 1: a zero-sized canvas cannot be rendered into.
export function canvasSize(viewportWidth, viewportHeight, d) {
  return {
    width: Math.max(1, Math.floor(viewportWidth)),
    height: Math.max(1, Math.floor(viewportHeight)),
    cssWidth: Math.max(1, Math.floor(viewportWidth / d)),
    cssHeight: Math.max(1, Math.floor(viewportHeight / d)),
  };
}

// Size of a composed spread: the two pages side by side, top-aligned.
export function spreadSize(left, right) {
  return {
    width: left.width + right.width,
    height: Math.max(left.height, right.height),
    cssWidth: left.cssWidth + right.cssWidth,
    cssHeight: Math.max(left.cssHeight, right.cssHeight),
  };
}

export const GUTTER_SHADOW = 'rgba(60,45,25,0.18)';
export const GUTTER_CLEAR = 'rgba(60,45,25,0)';

// Width in device pixels of each gutter shadow strip beside the fold.
export function gutterWidth(composedWidth) {
  return Math.max(8, 0.012 * composedWidth);
}

// Draws the gutter shadow on both sides of the fold at x = fold.
export function drawGutter(ctx, fold, composedWidth, height) {
  const gw = gutterWidth(composedWidth);
  const left = ctx.createLinearGradient(fold - gw, 0, fold, 0);
  left.addColorStop(0, GUTTER_CLEAR);
  left.addColorStop(1, GUTTER_SHADOW);
  ctx.fillStyle = left;
  ctx.fillRect(fold - gw, 0, gw, height);
  const right = ctx.createLinearGradient(fold, 0, fold + gw, 0);
  right.addColorStop(0, GUTTER_SHADOW);
  right.addColorStop(1, GUTTER_CLEAR);
  ctx.fillStyle = right;
  ctx.fillRect(fold, 0, gw, height);
}

// Pages to render in the background around the view starting at page c, in
// order: the next view first. Targets outside the document are left out.
export function neighbourTargets(c, spreadOn, numPages) {
  const raw = spreadOn ? [c + 2, c + 3, c - 1, c - 2] : [c + 1, c - 1, c + 2, c - 2];
  return raw.filter((p) => p >= 1 && p <= numPages);
}

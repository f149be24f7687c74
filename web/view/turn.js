// Page turns: the next or previous view is rendered, made current and
// animated in, as a sideways slide with a cross-fade or as a paper curl.
// Turns never overlap: while one runs, the latest further request is held
// and carried out when it ends.
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { emit } from '../core/events.js';
import { renderView, prerenderNeighbors, releaseCanvas } from './render.js';
import { spreadActive, spreadStart } from './layout.js';
import {
  showIndicator, commitPage, clearPart, sizeHostTo, mountView, cleanupPartDom, hostHasPart,
} from './page-view.js';
import {
  drawCurlFrame, curlRollWidth, curlPosition, curlChangedColumns,
} from './curl.js';
import { currentPaperColours } from './paper-draw.js';

export const DEFAULT_TURN_MS = 300;

// The turn style the settings hold: a paper curl, or a sideways slide.
export function turnStyle() {
  return store.setting('turnStyle') === 'curl' ? 'curl' : 'slide';
}
// Slack after the slide's transitions before the completion timer ends it.
const SLIDE_SETTLE_MS = 20;
// A curl whose animation frames stop coming (hidden window) still ends this
// long after its duration.
const CURL_WATCHDOG_MS = 1000;

const ENTER_CLASSES = ['turn-enter-next', 'turn-enter-prev'];
const SLIDE_CLASSES = ['turn-active', 'turn-to-center', ...ENTER_CLASSES];

// Direction of the one request held while a turn runs: 1, -1 or 0.
let pendingTurn = 0;

const pageHost = () => document.getElementById('pageHost');

// The view a turn in direction dir leads to from the current view: in
// spread view from spread start to spread start (the cover stands alone),
// else one page. May lie outside the document.
export function turnTarget(dir) {
  if (!spreadActive()) return state.currentPage + dir;
  const s = spreadStart(state.currentPage);
  if (dir > 0) return s === 1 ? 2 : s + 2;
  return s === 2 ? 1 : s - 2;
}

// The turn duration in ms, from the style sheet's --turn-ms.
export function turnDurationMs() {
  const value = getComputedStyle(document.documentElement).getPropertyValue('--turn-ms');
  const ms = parseFloat(value);
  return Number.isFinite(ms) ? ms : DEFAULT_TURN_MS;
}

// Turns to the next (dir 1) or previous (dir -1) view.
export async function turnPage(dir) {
  if (!state.pdfDoc) return;
  if (state.animating) {
    pendingTurn = dir;
    return;
  }
  const target = turnTarget(dir);
  if (target < 1 || target > state.pdfDoc.numPages) {
    showIndicator();
    return;
  }
  state.animating = true;
  let canvas;
  try {
    canvas = await renderView(target);
  } catch (err) {
    console.error('page turn render failed', err);
    canvas = null;
  }
  if (!canvas) {
    // Superseded (or failed): the view stays, and a request held for the
    // abandoned turn goes with it.
    state.animating = false;
    pendingTurn = 0;
    return;
  }
  try {
    const outgoing = pageHost().querySelector('canvas.page-layer.base');
    emit('turn-started', { page: target });
    clearPart();
    commitPage(target);
    if (turnStyle() === 'curl' && outgoing && outgoing !== canvas) {
      await animateCurl(dir, outgoing, canvas);
      finishTurn();
    } else {
      slide(dir, outgoing === canvas ? null : outgoing, canvas);
    }
  } catch (err) {
    // The new view is current; show it plainly rather than leave the
    // reader stuck mid-turn.
    console.error('page turn animation failed', err);
    mountView(canvas);
    if (state.animating) finishTurn();
  }
}

// Ends a turn and starts the request held meanwhile.
export function finishTurn() {
  state.animating = false;
  prerenderNeighbors();
  emit('turn-finished', { page: state.currentPage });
  if (pendingTurn !== 0) {
    const dir = pendingTurn;
    pendingTurn = 0;
    turnPage(dir);
  }
}

// The slide: the new view comes in from one side while the old one leaves
// to the other, both fading; two CSS transitions and one completion timer.
function slide(dir, outgoing, canvas) {
  const forward = dir > 0;
  const host = pageHost();
  canvas.className = `page-layer ${forward ? 'turn-enter-next' : 'turn-enter-prev'}`;
  sizeHostTo(canvas);
  host.append(canvas);
  // Read layout so the entry position is in effect before the transition.
  void canvas.offsetWidth;
  canvas.classList.add('turn-active', 'turn-to-center');
  if (outgoing) {
    outgoing.classList.remove('base');
    outgoing.classList.add('turn-active', forward ? 'turn-exit-next' : 'turn-exit-prev');
  }
  setTimeout(() => {
    try {
      outgoing?.remove();
      canvas.classList.remove(...SLIDE_CLASSES);
      canvas.classList.add('base');
      // A turn begun in part zoom leaves the part's host state behind.
      if (hostHasPart()) cleanupPartDom();
      // A direct show may have replaced the view meanwhile; size only our own.
      if (canvas.parentNode === host) sizeHostTo(canvas);
    } finally {
      finishTurn();
    }
  }, turnDurationMs() + SLIDE_SETTLE_MS);
}

// A new, empty canvas of the same backing and CSS size as src.
function blankCanvasLike(src) {
  const copy = document.createElement('canvas');
  copy.width = src.width;
  copy.height = src.height;
  copy.style.width = src.style.width;
  copy.style.height = src.style.height;
  return copy;
}

// A new canvas of the same backing and CSS size as src, with src drawn in.
export function clonePageCanvas(src) {
  const copy = blankCanvasLike(src);
  copy.getContext('2d').drawImage(src, 0, 0);
  return copy;
}

// The curl, on snapshots only: a canvas taken out of the document can come
// back blank on WebKit when drawn from or re-attached.
export function animateCurl(dir, oldCanvas, newCanvas) {
  const forward = dir > 0;
  const lower = clonePageCanvas(forward ? newCanvas : oldCanvas);
  const moving = clonePageCanvas(forward ? oldCanvas : newCanvas);
  // The final view is a snapshot of the new view; one of the two above
  // already is, so it is reused rather than copied a third time.
  const final = forward ? lower : moving;

  mountView(lower);
  const overlay = blankCanvasLike(moving);
  overlay.className = 'curl-layer';
  pageHost().append(overlay);

  const ctx = overlay.getContext('2d');
  const W = overlay.width;
  const H = overlay.height;
  const R = curlRollWidth(W);
  const look = currentPaperColours();
  const D = turnDurationMs();
  const t0 = performance.now();

  return new Promise((resolve) => {
    let done = false;
    const end = () => {
      if (done) return;
      done = true;
      clearTimeout(watchdog);
      try {
        // Forward, the final view is already mounted beneath the overlay;
        // leave it in place rather than take it out and attach it again.
        if (final.parentNode === pageHost()) overlay.remove();
        else mountView(final);
        // The other snapshot and the overlay are gone from the page: their
        // pixels go now rather than when the garbage collector comes by
        // (two page-sized canvases a turn).
        for (const spare of [lower, moving, overlay]) {
          if (spare !== final) releaseCanvas(spare);
        }
      } finally {
        resolve();
      }
    };
    // The position drawn last: after the first frame, each one redraws only
    // the columns around the roll, where it differs from the one before, and
    // the rest of the overlay (the flat page, the clear part) stays painted.
    let drawn = null;
    const frame = (now) => {
      if (done) return;
      const t = curlPosition(now - t0, D, forward);
      const columns = drawn === null ? [0, W] : curlChangedColumns(W, t, drawn, R);
      drawCurlFrame(ctx, moving, W, H, t, R, look, columns);
      drawn = t;
      if (now - t0 < D) requestAnimationFrame(frame);
      else end();
    };
    const watchdog = setTimeout(end, D + CURL_WATCHDOG_MS);
    requestAnimationFrame(frame);
  });
}

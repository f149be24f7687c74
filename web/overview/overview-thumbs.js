// The overview's thumbnails: each page drawn by the engine straight at
// thumbnail size, on the current paper, one at a time and only while the
// reader is idle (no turn running, none of its own views being drawn, the
// page between frames). Pictures are kept in a cache of at most
// MAX_LIVE_THUMBS canvases; a canvas let go of, and every canvas when the
// painter stops, gives its pixels back at once.
import { state } from '../core/state.js';
import { loadSecondDocument, releaseDocument } from '../core/engine.js';
import { RenderCache } from '../view/render-cache.js';
import { drawPage } from '../view/paper-draw.js';
import { pixelRatio } from '../view/geometry.js';
import { readerRendersRunning } from '../view/render.js';
import { MAX_LIVE_THUMBS, thumbScale } from './overview-rules.js';

// A thumbnail stays in the cache under its page number at this scale key.
const THUMB_KEY_SCALE = 1;
// The longest a drawing waits for an idle moment while the page is busy.
const IDLE_TIMEOUT_MS = 300;

export function releaseThumb(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

// Resolves at the page's next idle moment (after the next frame where the
// web view has no idle callbacks).
function idleMoment() {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(resolve, { timeout: IDLE_TIMEOUT_MS });
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });
}

// Resolves once the reader is idle: no turn, none of its renders running.
async function readerIdle() {
  for (;;) {
    await idleMoment();
    if (!state.animating && readerRendersRunning() === 0) return;
  }
}

// Page `num` of `doc` drawn at thumbnail size; rejects when `signal` aborts.
async function drawThumb(doc, num, signal) {
  const page = await doc.getPage(num);
  const unit = page.getViewport({ scale: 1 });
  const scale = thumbScale(unit.width, unit.height);
  const d = pixelRatio(window);
  const viewport = page.getViewport({ scale: scale * d });
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(viewport.width));
  canvas.height = Math.max(1, Math.round(viewport.height));
  canvas.style.width = `${Math.max(1, Math.round(unit.width * scale))}px`;
  canvas.style.height = `${Math.max(1, Math.round(unit.height * scale))}px`;
  canvas.className = 'overview-thumb';
  try {
    await drawPage(page, canvas.getContext('2d'), viewport, null, { signal });
  } catch (err) {
    releaseThumb(canvas);
    throw err;
  } finally {
    // The picture is drawn: the engine may drop the page's drawing
    // operations and images (deferred while the reader draws the page too).
    page.cleanup();
  }
  return canvas;
}

// The engine document the pictures are drawn from: one of their own, made
// from the same file and ended with the overview, since the engine keeps
// something of every page it has drawn for as long as its document lives
// (some 250 KiB a page of a typeset manual), which would otherwise stay
// with the reader's document. A document that does not load again (a
// protected one) is drawn from the reader's own. Resolves to {doc, release}.
async function pictureSource(doc) {
  try {
    const own = await loadSecondDocument(doc);
    return { doc: own, release: () => releaseDocument(own) };
  } catch (err) {
    console.warn('overview: pictures drawn from the reader\'s document', err);
    return { doc, release: () => {} };
  }
}

// Draws the thumbnails of `doc` that `wanted()` (pages in the order to draw
// them) lists, handing each to `place(page, canvas)`; `onSettled()` is told
// each time every wanted page has its picture (or failed to get one).
export class ThumbPainter {
  constructor(doc, { wanted, place, onSettled = () => {} }) {
    this.source = pictureSource(doc);
    this.wanted = wanted;
    this.place = place;
    this.onSettled = onSettled;
    this.cache = new RenderCache(MAX_LIVE_THUMBS, releaseThumb);
    this.failed = new Set();
    this.abort = new AbortController();
    this.stopped = false;
    this.waking = null;
    this.run().catch((err) => console.warn('overview thumbnails stopped', err));
  }

  // The page's picture, if it is alive (it then counts as just used).
  thumb(page) {
    return this.cache.lookup(page, THUMB_KEY_SCALE);
  }

  // The wanted pages changed (a scroll, a resize): look again.
  wake() {
    const waking = this.waking;
    this.waking = null;
    waking?.();
  }

  // Cancels the drawing under way, releases every picture and ends the
  // engine document they were drawn from.
  stop() {
    this.stopped = true;
    this.abort.abort();
    this.wake();
    this.cache.clear();
    this.source.then((source) => source.release());
  }

  next() {
    return this.wanted().find((p) => !this.cache.has(p) && !this.failed.has(p)) ?? null;
  }

  async run() {
    const { doc } = await this.source;
    while (!this.stopped) {
      await readerIdle();
      if (this.stopped) return;
      const page = this.next();
      if (page === null) {
        this.onSettled();
        await new Promise((resolve) => { this.waking = resolve; });
        continue;
      }
      let canvas;
      try {
        canvas = await drawThumb(doc, page, this.abort.signal);
      } catch (err) {
        if (this.stopped) return;
        // The cell keeps its blank paper; the reader's own view of the page
        // reports what is wrong with it.
        this.failed.add(page);
        console.warn('overview thumbnail failed', page, err);
        continue;
      }
      if (this.stopped) {
        releaseThumb(canvas);
        return;
      }
      this.cache.store(page, canvas, THUMB_KEY_SCALE);
      this.place(page, canvas);
    }
  }
}

// The text over the shown pages: for each page on screen, an overlay the size
// of its picture holding the engine's text layer (transparent text placed
// over the drawn glyphs, so that it can be selected, searched and read by a
// screen reader). Overlays exist only for pages on screen: every new view,
// zone or turn takes the old ones down first. Others lay their own things
// (links, search highlights) into an overlay once "page-text-shown" says it
// is ready.
import { state } from '../core/state.js';
import { on, emit } from '../core/events.js';
import { $ } from '../core/dom.js';
import { engineLibrary } from '../core/engine.js';
import { visiblePages } from './layout.js';
import { viewScale } from './render.js';

// The overlays shown now: {page, overlay, layer}.
let shown = [];
// Builds are numbered; only the latest may put its overlays up.
let buildToken = 0;

// The text content the layer is made of; the same options as for searching,
// so that the layer's pieces line up with the searched text.
export const TEXT_OPTIONS = Object.freeze({ includeMarkedContent: true, disableNormalization: true });

// A page's whole text content, read from the engine's stream ({items,
// styles, lang}, as getTextContent gives it). WebKit's streams cannot be
// iterated with for-await, which the engine's own getTextContent does.
export async function readTextContent(page, options) {
  const reader = page.streamTextContent(options).getReader();
  const content = { items: [], styles: Object.create(null), lang: null };
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return content;
    content.lang ??= value.lang;
    Object.assign(content.styles, value.styles);
    content.items.push(...value.items);
  }
}

// A dense page has thousands of text pieces; the layer lays them out this
// many at a time, each batch in a task of its own, so that a key pressed
// while a layer is built is acted on at once rather than after it.
export const PIECES_PER_TASK = 200;

// Resolves in a new task, after the input and rendering already waiting.
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// The engine's text content stream of a page, handed on in batches of at
// most `size` pieces: the layer lays out each batch as it reads it, and a
// new task begins only once `size` pieces have been handed on since the
// last one. The engine sends a page's text in many small chunks; a task for
// each would leave the layer waiting behind everything else queued, chunk
// after chunk.
export function textInBatches(source, size = PIECES_PER_TASK) {
  let reader = null;
  let pending = [];
  let sinceTask = 0; // pieces handed on in this task
  return new ReadableStream({
    async pull(controller) {
      reader ??= source.getReader();
      while (!pending.length) {
        const { value, done } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        pending = [value];
      }
      if (sinceTask >= size) {
        await nextTask();
        sinceTask = 0;
      }
      const chunk = pending.shift();
      const room = size - sinceTask;
      if (chunk.items.length > room) {
        // The chunk's styles and language travel with its first batch.
        pending.unshift({ ...chunk, items: chunk.items.slice(room) });
        controller.enqueue({ ...chunk, items: chunk.items.slice(0, room) });
        sinceTask = size;
      } else {
        controller.enqueue(chunk);
        sinceTask += chunk.items.length;
      }
    },
    cancel(reason) {
      return reader?.cancel(reason);
    },
  }, { highWaterMark: 0 });
}

// Page texts read lately outside the layers (by a search), the last few
// of each engine document: a page shown just after its text was read (the
// page of a match) is laid out at once, without asking the engine for its
// text a second time behind the reading still under way.
const KEPT_TEXTS = 4;
const keptTexts = new WeakMap(); // engine document -> Map(page -> content)

// Keeps the text content of page `num` of `doc`, read with TEXT_OPTIONS.
export function keepPageText(doc, num, content) {
  let kept = keptTexts.get(doc);
  if (!kept) keptTexts.set(doc, kept = new Map());
  kept.delete(num);
  kept.set(num, content);
  if (kept.size > KEPT_TEXTS) kept.delete(kept.keys().next().value);
}

// The text content stream of a page for its layer: a kept one, or the
// engine's.
function textSource(doc, page, num) {
  const content = keptTexts.get(doc)?.get(num);
  if (!content) return page.streamTextContent(TEXT_OPTIONS);
  return new ReadableStream({
    start(controller) {
      controller.enqueue(content);
      controller.close();
    },
  });
}

// The overlays on screen now, each {page, overlay}.
export function shownOverlays() {
  return shown.map(({ page, overlay }) => ({ page, overlay }));
}

// Takes every overlay down and stops the layers still being built.
export function clearPageText() {
  buildToken += 1;
  if (!shown.length) return;
  for (const { overlay, layer } of shown) {
    layer?.cancel();
    overlay.remove();
  }
  shown = [];
  emit('page-text-cleared', {});
}

// An empty overlay for a page drawn at `scale` (CSS px per PDF unit) with
// its top-left corner at (left, top) inside its parent.
function makeOverlay(page, scale, left, top, size) {
  const overlay = document.createElement('div');
  overlay.className = 'page-overlay';
  overlay.dataset.page = String(page);
  overlay.style.left = `${left}px`;
  overlay.style.top = `${top}px`;
  overlay.style.width = `${size.width}px`;
  overlay.style.height = `${size.height}px`;
  overlay.style.setProperty('--total-scale-factor', String(scale));
  return overlay;
}

// Builds the text layer of one page into its overlay; resolves with the
// layer, or null when the build was superseded.
async function buildLayer(lib, doc, place, token) {
  const page = await doc.getPage(place.page);
  if (token !== buildToken) return null;
  const viewport = page.getViewport({ scale: place.scale });
  const size = { width: Math.floor(viewport.width), height: Math.floor(viewport.height) };
  const overlay = makeOverlay(place.page, place.scale, place.left, place.top(size), size);
  const container = document.createElement('div');
  container.className = 'textLayer';
  overlay.append(container);
  const layer = new lib.TextLayer({
    textContentSource: textInBatches(textSource(doc, page, place.page)),
    container,
    viewport,
  });
  const entry = { page: place.page, overlay, layer };
  shown.push(entry);
  place.parent.append(overlay);
  try {
    await layer.render();
  } catch (err) {
    if (token !== buildToken) return null; // taken down meanwhile
    throw err;
  }
  if (token !== buildToken) return null;
  // The engine sizes the layer by its own rounding; the overlay already has
  // the picture's size.
  container.style.width = '100%';
  container.style.height = '100%';
  // Lets a selection dragged past the last line end at the page's end.
  const end = document.createElement('div');
  end.className = 'endOfContent';
  container.append(end);
  emit('page-text-shown', {
    page: place.page,
    overlay,
    viewport,
    textDivs: layer.textDivs,
    texts: layer.textContentItemsStr,
  });
  return layer;
}

// Whether pages get their text: always, but for benchmarks that measure what
// the text costs; only their scripts reach setPageTextShown, no input does.
let textShown = true;

export function setPageTextShown(shown) {
  textShown = shown;
  if (!shown) clearPageText();
}

async function build(places) {
  clearPageText();
  const token = buildToken;
  const doc = state.pdfDoc;
  if (!textShown) return;
  // A turn takes the view over; its end shows the text of the new one.
  if (!doc || !places.length || state.animating) return;
  const lib = await engineLibrary();
  for (const place of places) {
    if (token !== buildToken || state.pdfDoc !== doc) return;
    try {
      await buildLayer(lib, doc, place, token);
    } catch (err) {
      // The picture stays readable; only its text is missing.
      console.warn('page text layer failed', place.page, err);
    }
  }
}

// The full view: its pages side by side from the host's top-left corner.
async function showViewText() {
  const host = $('pageHost');
  if (!state.pdfDoc || !host || state.partZoom) return;
  const scale = viewScale();
  const places = [];
  let left = 0;
  for (const num of visiblePages()) {
    const x = left;
    places.push({ page: num, scale, left: x, top: () => 0, parent: host });
    // The next page starts where this one's picture ends.
    const page = await state.pdfDoc.getPage(num);
    left += Math.floor(page.getViewport({ scale }).width);
  }
  await build(places);
}

// A part: the page at the part's scale, moved up by the part's top, inside
// the clipping frame and aligned with its picture.
async function showPartText({ page, scale, top }) {
  const wrap = $('pageHost')?.querySelector('.part-zoom-wrap');
  const canvas = wrap?.querySelector('canvas');
  if (!wrap || !canvas) return;
  await build([{ page, scale, left: canvas.offsetLeft, top: (size) => -top * size.height, parent: wrap }]);
}

const guard = (fn) => (detail) => fn(detail).catch((err) => console.warn('page text failed', err));

// After a turn, the text waits until the reader has paused and the page is
// idle: the neighbours' pictures are drawn first, and a held key's next turn
// neither loses frames to a text it would take down at once.
const SETTLE_MS = 250;
let settleTimer = null;

function showTextWhenSettled() {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    settleTimer = null;
    if (state.animating) return; // that turn's end asks again
    const show = () => guard(showViewText)();
    if (typeof requestIdleCallback === 'function') requestIdleCallback(show, { timeout: 1000 });
    else show();
  }, SETTLE_MS);
}

// A view or zone shown meanwhile builds its own text: a turn's settle timer
// still waiting would only take that text (and its links) down and build it
// again, leaving a moment where a click meant for a link finds none.
function cancelSettle() {
  clearTimeout(settleTimer);
  settleTimer = null;
}

export function installPageText() {
  on('view-shown', (detail) => {
    cancelSettle();
    return guard(showViewText)(detail);
  });
  on('turn-finished', showTextWhenSettled);
  on('part-shown', (detail) => {
    cancelSettle();
    return guard(showPartText)(detail);
  });
  on('turn-started', () => {
    cancelSettle();
    clearPageText();
  });
}

// Drawing pages on the current paper: on day paper the engine draws as it
// always does; on another paper the drawn page is put into the paper's page
// colours by each pixel's lightness, all but its pictures, which keep their
// own colours, so text reads on the paper while photos and figures stay as
// they are. (The engine's own page colours do this through a canvas filter,
// which the web view's canvas does not apply, and recolour pictures too.)
import { store } from '../core/store.js';
import {
  paperName, paperColours, pageColours, pageColourTables, mapToPageColours, pictureQuads,
} from '../core/paper-colours.js';

export const currentPaper = () => paperName(store.setting('paper'));
export const currentPaperColours = () => paperColours(currentPaper());

// Where each page's images are, as fractions of the page, once known (the
// engine records them at a page's first full render on paper).
const imageSpots = new WeakMap();
let tables = { key: null, value: null };

function tablesFor(colours) {
  const key = `${colours.background}/${colours.foreground}`;
  if (tables.key !== key) tables = { key, value: pageColourTables(colours) };
  return tables.value;
}

// Traces the pictures' outlines on ctx in canvas pixels.
function tracePictures(ctx, quads, viewport, transform) {
  const [a, b, c, d, e, f] = transform ?? [1, 0, 0, 1, 0, 0];
  ctx.beginPath();
  for (const quad of quads) {
    quad.forEach(([fx, fy], i) => {
      const x = fx * viewport.width;
      const y = fy * viewport.height;
      const px = a * x + c * y + e;
      const py = b * x + d * y + f;
      if (i) ctx.lineTo(px, py);
      else ctx.moveTo(px, py);
    });
    ctx.closePath();
  }
}

// Runs an engine render; an abort of `signal` cancels it (it then rejects).
function runRender(page, params, signal) {
  const task = page.render(params);
  if (!signal) return task.promise;
  const cancel = () => task.cancel();
  if (signal.aborted) cancel();
  else signal.addEventListener('abort', cancel, { once: true });
  return task.promise.finally(() => signal.removeEventListener('abort', cancel));
}

// Renders `page` into ctx's canvas at `viewport` (moved by `transform`, a
// band of the page, if given) on the current paper. Aborting `signal`
// cancels the drawing.
export async function drawPage(page, ctx, viewport, transform = null, { signal = null } = {}) {
  const base = { canvasContext: ctx, viewport, ...(transform ? { transform } : {}) };
  const colours = pageColours(currentPaper());
  if (!colours) {
    await runRender(page, base, signal);
    return;
  }
  await runRender(page, { ...base, recordImages: !transform }, signal);
  if (!transform && page.imageCoordinates && !imageSpots.has(page)) imageSpots.set(page, page.imageCoordinates);
  const quads = pictureQuads(imageSpots.get(page));
  const { width, height } = ctx.canvas;
  let pictures = null;
  if (quads.length) {
    pictures = document.createElement('canvas');
    pictures.width = width;
    pictures.height = height;
    const pc = pictures.getContext('2d');
    tracePictures(pc, quads, viewport, transform);
    pc.clip();
    pc.drawImage(ctx.canvas, 0, 0);
  }
  const image = ctx.getImageData(0, 0, width, height);
  mapToPageColours(image.data, tablesFor(colours));
  ctx.putImageData(image, 0, 0);
  if (pictures) {
    ctx.drawImage(pictures, 0, 0);
    pictures.width = 0;
    pictures.height = 0;
  }
}

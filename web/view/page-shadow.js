// The page shadow, drawn once into an image that the page host lays around
// the view (a nine-part border image). A live box-shadow on the view's
// canvases would be blurred again on every frame of a turn, which on a
// machine painting without a GPU costs more than the rest of the frame.
import { pixelRatio } from './geometry.js';
import { readerValues } from '../core/values.js';
import { shadowColour } from '../core/paper-colours.js';
import { currentPaper } from './paper-draw.js';

// The shadow's parts, as the style sheet's --shadow-page describes them;
// their colour is the paper's shadow colour at `alpha`.
const { parts, pad } = readerValues.pageShadow;
export const SHADOW_PARTS = Object.freeze(parts.map((part) => Object.freeze({ ...part })));
// Room around the page for the blur and offset, and the page part drawn:
// the edges are taken from its middle, away from the rounded corners.
export const SHADOW_PAD = pad;
const CORE = 128;
// Where the image is cut: the corners reach this far in from the image edge.
export const SHADOW_SLICE = SHADOW_PAD + (CORE - 16) / 2;

// Draws the shadow of a CORE x CORE page with nothing under the page itself,
// at `ratio` device pixels per CSS pixel, on `paper`.
export function drawShadowImage(ratio, paper = 'day') {
  const size = Math.round((2 * SHADOW_PAD + CORE) * ratio);
  const canvas = document.createElement('canvas');
  canvas.width = size;
  canvas.height = size;
  const ctx = canvas.getContext('2d');
  ctx.scale(ratio, ratio);
  for (const part of SHADOW_PARTS) {
    ctx.save();
    ctx.shadowColor = shadowColour(paper, part.alpha);
    ctx.shadowBlur = part.blur * ratio;
    ctx.shadowOffsetY = part.offsetY * ratio;
    ctx.fillStyle = '#fff';
    ctx.fillRect(SHADOW_PAD, SHADOW_PAD, CORE, CORE);
    ctx.restore();
  }
  // An outer shadow never shows under its box.
  ctx.clearRect(SHADOW_PAD, SHADOW_PAD, CORE, CORE);
  return canvas;
}

let shadowUrl = null;

// Draws the shadow for the screen's pixel ratio on the current paper and
// hands it to the style sheet; the live shadow stays until the image is
// ready. Drawn again when the paper changes.
export function drawPageShadow() {
  const ratio = pixelRatio(window);
  const paper = currentPaper();
  const canvas = drawShadowImage(ratio, paper);
  const root = document.documentElement;
  root.style.setProperty('--shadow-page',
    SHADOW_PARTS.map((p) => `0 ${p.offsetY}px ${p.blur}px ${shadowColour(paper, p.alpha)}`).join(', '));
  canvas.toBlob((blob) => {
    if (!blob) return; // the live shadow stays
    if (shadowUrl) URL.revokeObjectURL(shadowUrl);
    shadowUrl = URL.createObjectURL(blob);
    root.style.setProperty('--page-shadow-image', `url("${shadowUrl}")`);
    root.style.setProperty('--page-shadow-slice', String(SHADOW_SLICE * ratio));
    root.style.setProperty('--page-shadow-width', `${SHADOW_SLICE}px`);
    root.style.setProperty('--page-shadow-pad', `${SHADOW_PAD}px`);
    root.classList.add('drawn-page-shadow');
  });
}

export function installPageShadow() {
  drawPageShadow();
}

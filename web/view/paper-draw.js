// Drawing pages on the current paper: on day paper the engine draws as it
// always does; on another paper it draws with the paper's page colours, and
// the pictures of the page are drawn again in their own colours over that,
// so text reads on the paper while photos and figures stay as they are.
import { store } from '../core/store.js';
import { paperName, paperColours, enginePageColours, pictureQuads } from '../core/paper-colours.js';

export const currentPaper = () => paperName(store.setting('paper'));
export const currentPaperColours = () => paperColours(currentPaper());

// Where each page's images are, as fractions of the page, once known (the
// engine records them at a page's first full render on paper).
const imageSpots = new WeakMap();

// Renders `page` into ctx's canvas at `viewport` (moved by `transform`, a
// band of the page, if given) on the current paper.
export async function drawPage(page, ctx, viewport, transform = null) {
  const base = { canvasContext: ctx, viewport, ...(transform ? { transform } : {}) };
  const pageColors = enginePageColours(currentPaper());
  if (!pageColors) {
    await page.render(base).promise;
    return;
  }
  await page.render({ ...base, pageColors, recordImages: !transform }).promise;
  if (!transform && page.imageCoordinates && !imageSpots.has(page)) imageSpots.set(page, page.imageCoordinates);
  const quads = pictureQuads(imageSpots.get(page));
  if (!quads.length) return;
  const plain = document.createElement('canvas');
  plain.width = ctx.canvas.width;
  plain.height = ctx.canvas.height;
  try {
    await page.render({ ...base, canvasContext: plain.getContext('2d') }).promise;
    const [a, b, c, d, e, f] = transform ?? [1, 0, 0, 1, 0, 0];
    const at = ([fx, fy]) => {
      const x = fx * viewport.width;
      const y = fy * viewport.height;
      return [a * x + c * y + e, b * x + d * y + f];
    };
    ctx.save();
    ctx.beginPath();
    for (const quad of quads) {
      quad.map(at).forEach(([x, y], i) => (i ? ctx.lineTo(x, y) : ctx.moveTo(x, y)));
      ctx.closePath();
    }
    ctx.clip();
    ctx.drawImage(plain, 0, 0);
    ctx.restore();
  } finally {
    plain.width = 0;
    plain.height = 0;
  }
}

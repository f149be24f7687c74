// Tinted, numbered test documents in the reader page: each page shows its
// number large on a tinted band, so screenshots and pixel reads can tell
// pages apart.

import { buildPdf, pageTint } from './pdf-fixtures.js';
import { addOutline } from './pdf-outline.js';

export { pageTint };

// A PDF of `pages` tinted, numbered pages, each width x height points; with
// `outline` (and `names`), a document outline as tests/support/pdf-outline.js
// describes.
export function makePdf({ pages = 5, width = 612, height = 792, outline = null, names = {} } = {}) {
  const catalogExtra = outline ? (objects, kids) => addOutline(objects, kids, outline, names) : null;
  return buildPdf({ look: 'tinted', pages, width, height, catalogExtra });
}

// A PDF of `pages` pages of width x height points whose content streams
// come from drawPage(n); font /F1 is Helvetica.
export function drawnPdf({ pages, width, height }, drawPage) {
  return buildPdf({ look: 'drawn', pages, width, height, draw: drawPage });
}

// Opens a generated PDF in a reader page (browser mode) and waits for its
// first view.
export async function openBook(page, { pages = 5, name = 'book.pdf', ...size } = {}) {
  const bytes = [...makePdf({ pages, ...size })];
  const ok = await page.evaluate(async ([b, n]) => {
    const { openData } = await import('./open/open.js');
    return openData(new Uint8Array(b), n, b.length);
  }, [bytes, name]);
  if (!ok) throw new Error('the test document did not open');
}

// Resolves once no page turn runs and no page is being drawn (a held request
// starts before the finishing turn clears its flag, and a jump shows its page
// once drawn, so idle means nothing is left to do).
export async function waitIdle(page) {
  // The wait's predicate must answer synchronously, so hand it what it reads.
  await page.evaluate(async () => {
    window.__readerState = (await import('./core/state.js')).state;
    window.__rendersRunning = (await import('./view/render.js')).readerRendersRunning;
  });
  await page.waitForFunction(() => !window.__readerState.animating && window.__rendersRunning() === 0, null, { polling: 20 });
}

// Builds small multi-page PDFs in memory for tests: each page shows its
// number large on a tinted band, so screenshots and pixel reads can tell
// pages apart.

import { assemblePdf } from './pdf-fixtures.js';

// Page colours cycle through these (r, g, b in 0..1).
const TINTS = [
  [0.85, 0.35, 0.30],
  [0.30, 0.55, 0.85],
  [0.35, 0.70, 0.40],
  [0.80, 0.65, 0.25],
  [0.55, 0.40, 0.75],
];

export function pageTint(num) {
  return TINTS[(num - 1) % TINTS.length];
}

// A PDF of `pages` pages of width x height points whose content streams
// come from drawPage(n); font /F1 is Helvetica.
export function drawnPdf({ pages, width, height }, drawPage) {
  const objects = [];
  const add = (body) => { objects.push(body); return objects.length; };
  const catalog = add(null);
  const pageTree = add(null);
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const kids = [];
  for (let n = 1; n <= pages; n += 1) {
    const stream = drawPage(n);
    const content = add(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    kids.push(add(`<< /Type /Page /Parent ${pageTree} 0 R /MediaBox [0 0 ${width} ${height}] ` +
      `/Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${content} 0 R >>`));
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pageTree} 0 R >>`;
  objects[pageTree - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${pages} >>`;

  return assemblePdf(objects, catalog);
}

// A PDF of `pages` pages, each width x height points.
export function makePdf({ pages = 5, width = 612, height = 792 } = {}) {
  return drawnPdf({ pages, width, height }, (n) => {
    const [r, g, b] = pageTint(n);
    return [
      `${r} ${g} ${b} rg 0 0 ${width} ${height} re f`,
      '1 1 1 rg 40 40 ' + (width - 80) + ' ' + (height - 80) + ' re f',
      `${r} ${g} ${b} rg BT /F1 ${Math.round(height / 4)} Tf 60 ${Math.round(height / 2)} Td (${n}) Tj ET`,
    ].join('\n');
  });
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

// Resolves once no page turn is running (a held request starts before the
// finishing turn clears its flag, so idle means nothing is left to do).
export async function waitIdle(page) {
  // The wait's predicate must answer synchronously, so hand it the state.
  await page.evaluate(async () => {
    window.__readerState = (await import('./core/state.js')).state;
  });
  await page.waitForFunction(() => !window.__readerState.animating, null, { polling: 20 });
}

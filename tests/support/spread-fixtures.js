// Documents for the spread and part-zoom tests and benchmarks, made at test
// time: scanned two-page spreads built from real rendered pages (poppler
// renders them, ImageMagick joins each pair with a light gutter, img2pdf
// wraps the wide images into a PDF), wide slides without a gutter, and a
// blank wide page. Nothing here is committed as a binary.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPdf } from './pdf-fixtures.js';
import { drawnPdf } from './pdf-pages.js';

// A PDF of `spreads` pages, each a scan-like image of two consecutive book
// pages side by side with a light gutter between them, rendered at `dpi`.
export function scannedSpreadPdf({ spreads = 4, dpi = 40 } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-spreads-'));
  try {
    const book = join(dir, 'book.pdf');
    writeFileSync(book, buildPdf({ pages: spreads * 2, title: 'Scanned book' }));
    execFileSync('pdftoppm', ['-r', String(dpi), '-png', book, join(dir, 'p')]);
    const pages = readdirSync(dir).filter((f) => /^p-\d+\.png$/.test(f)).sort();
    const gutterWidth = Math.max(4, Math.round(dpi / 5));
    const images = [];
    for (let i = 0; i < spreads; i += 1) {
      const out = join(dir, `spread-${String(i).padStart(4, '0')}.png`);
      // Left page, a slightly warm paper gutter, right page; a faint grey
      // wash like the scanner's light on paper.
      execFileSync('convert', [
        join(dir, pages[2 * i]),
        '(', join(dir, pages[2 * i + 1]), '-background', '#f6f3ec', '-gravity', 'west', '-splice', `${gutterWidth}x0`, ')',
        '+append',
        '-fill', '#efece4', '-colorize', '6%',
        '-units', 'PixelsPerInch', '-density', String(dpi),
        out,
      ]);
      images.push(out);
    }
    const pdf = join(dir, 'spreads.pdf');
    execFileSync('img2pdf', ['--output', pdf, ...images]);
    return readFileSync(pdf);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A PDF of wide pages (default 16:9 slides) with a title and a picture
// across the middle: wide, but nothing like a gutter down the centre.
// `blank` leaves the pages empty.
export function widePdf({ pages = 3, width = 960, height = 540, blank = false } = {}) {
  return drawnPdf({ pages, width, height }, (n) => {
    if (blank) return '';
    // The picture: horizontal bands of landscape colours.
    const bands = [[0.55, 0.75, 0.9], [0.45, 0.65, 0.85], [0.35, 0.6, 0.35], [0.3, 0.5, 0.25], [0.45, 0.35, 0.2]]
      .map(([r, g, b], i) => `${r} ${g} ${b} rg ${width * 0.15} ${height * (0.62 - (i + 1) * 0.1)} ${width * 0.7} ${height * 0.1} re f`);
    return [
      `BT /F1 34 Tf ${width * 0.25} ${height - 70} Td (Field trip, slide ${n}) Tj ET`,
      ...bands,
      `0 0 0 rg BT /F1 16 Tf ${width * 0.3} ${height * 0.04} Td (The valley seen from the northern ridge) Tj ET`,
    ].join('\n');
  });
}

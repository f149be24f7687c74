// A small book with real text and links, for the tests of finding, copying
// and following links: pages of Helvetica lines, each line optionally a
// link (to a page, a named destination, a web address, a file, a program),
// and a PDF written by pango-view for scripts the standard fonts lack.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assemblePdf } from './pdf-fixtures.js';

const pdfString = (text) => `(${String(text).replace(/[\\()]/g, (c) => `\\${c}`)})`;

export const PAGE_W = 612;
export const PAGE_H = 792;
const LEFT = 72;
const TOP = 720;
const LEAD = 24;
const SIZE = 14;

// The baseline of line i (0-based) of a page, in PDF units from the bottom.
export const lineBaseline = (i) => TOP - i * LEAD;

// What a line links to, as the link annotation's action or destination.
function linkEntry(link, pageRefs) {
  if (link.page) return `/Dest [${pageRefs[link.page - 1]} 0 R /XYZ 0 ${PAGE_H} 0]`;
  if (link.name) return `/Dest ${pdfString(link.name)}`;
  if (link.uri) return `/A << /S /URI /URI ${pdfString(link.uri)} >>`;
  if (link.launch) return `/A << /S /Launch /F ${pdfString(link.launch)} >>`;
  if (link.js) return `/A << /S /JavaScript /JS ${pdfString(link.js)} >>`;
  throw new Error('a link needs a target');
}

// pages: [[line, ...], ...]; a line is a string or {text, link, size}.
// names: {name: page} for named destinations.
export function textBook(pages, names = {}) {
  const objects = [];
  const add = (body) => { objects.push(body); return objects.length; };
  const catalog = add('');
  const pagesObj = add('');
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  const pageRefs = pages.map(() => add(''));
  pages.forEach((lines, p) => {
    const ops = [];
    const annots = [];
    lines.forEach((line, i) => {
      const { text, link, size = SIZE } = typeof line === 'string' ? { text: line } : line;
      const y = lineBaseline(i);
      ops.push(`BT /F1 ${size} Tf ${LEFT} ${y} Td ${pdfString(text)} Tj ET`);
      if (link) {
        const width = Math.ceil(text.length * size * 0.55);
        annots.push(add(`<< /Type /Annot /Subtype /Link /Rect [${LEFT} ${y - 4} ${LEFT + width} ${y + size}] /Border [0 0 0] ${linkEntry(link, pageRefs)} >>`));
      }
    });
    const content = Buffer.from(ops.join('\n'), 'latin1');
    const contentObj = add(Buffer.concat([Buffer.from(`<< /Length ${content.length} >>\nstream\n`, 'latin1'), content, Buffer.from('\nendstream', 'latin1')]));
    const annotText = annots.length ? ` /Annots [${annots.map((a) => `${a} 0 R`).join(' ')}]` : '';
    objects[pageRefs[p] - 1] = `<< /Type /Page /Parent ${pagesObj} 0 R /MediaBox [0 0 ${PAGE_W} ${PAGE_H}] /Contents ${contentObj} 0 R /Resources << /Font << /F1 ${font} 0 R >> >>${annotText} >>`;
  });
  const sorted = Object.keys(names).sort();
  let extra = '';
  if (sorted.length) {
    const pairs = sorted.map((n) => `${pdfString(n)} [${pageRefs[names[n] - 1]} 0 R /Fit]`).join(' ');
    extra = ` /Names << /Dests ${add(`<< /Names [${pairs}] >>`)} 0 R >>`;
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesObj} 0 R${extra} >>`;
  objects[pagesObj - 1] = `<< /Type /Pages /Kids [${pageRefs.map((r) => `${r} 0 R`).join(' ')}] /Count ${pages.length} >>`;
  return assemblePdf(objects, catalog);
}

// Writes `text` (lines) as a PDF through pango-view with `font`; returns its path.
export function pangoPdf(dir, name, text, font) {
  const txt = join(dir, `${name}.txt`);
  const pdf = join(dir, `${name}.pdf`);
  writeFileSync(txt, text);
  execFileSync('pango-view', ['--no-display', `--font=${font}`, `--output=${pdf}`, txt]);
  return pdf;
}

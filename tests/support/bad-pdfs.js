// A corpus of damaged, hostile and extreme PDF files, written into a folder
// at test set-up, each with what the reader must do with it: show its first
// page (`opens`, with the page count the engine finds) or refuse it with a
// toast (`toast`, a message key). Nothing here is committed as a binary file.
//
//   const corpus = writeBadPdfs(dir);   // [{name, path, opens?, pages?, toast?, note}]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assemblePdf, buildPdf } from './pdf-fixtures.js';

// The size of the pages of links.pdf and script.pdf, in points.
export const PAGE_SIZE = [612, 792];

// Where the link annotations of links.pdf sit, in points from the top-left
// corner of its one 612 x 792 page, and where they lead.
export const LINKS = [
  { target: 'http://example.com/driftleaf-link', rect: [60, 100, 552, 200] },
  { target: 'file:///etc/passwd', rect: [60, 300, 552, 400] },
  { target: 'file:///usr/bin/xterm', launch: true, rect: [60, 500, 552, 600] },
];

// The document-level script of script.pdf sets this global and raises an
// alert, if anything ever runs it.
export const SCRIPT_MARK = '__driftleafScriptRan';

const latin1 = (s) => Buffer.from(s, 'latin1');
const stream = (dict, data) => Buffer.concat([
  latin1(`<< ${dict} /Length ${data.length} >>\nstream\n`), data, latin1('\nendstream'),
]);

// The page objects (their numbers) of a PDF under construction get `extra`
// text added to their dictionaries.
function addToPages(objects, kids, extra) {
  for (const k of kids) {
    objects[k - 1] = latin1(objects[k - 1].toString('latin1').replace(/>>$/, `${extra} >>`));
  }
}

// One page drawing images whose data cannot be decoded: a JPEG, a JPEG 2000
// and a JBIG2 stream of noise, a Flate stream that is no zlib data, and
// raw pixels far fewer than the image's size asks for. A line of text below
// them shows that the page itself is drawn.
function brokenImagesPdf() {
  const noise = Buffer.alloc(4096);
  for (let i = 0; i < noise.length; i++) noise[i] = (i * 7919 + 13) & 255;
  const objects = [];
  const add = (body) => { objects.push(Buffer.isBuffer(body) ? body : latin1(body)); return objects.length; };
  const catalog = add('');
  const pages = add('');
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const rgb = '/Type /XObject /Subtype /Image /Width 400 /Height 300 /ColorSpace /DeviceRGB /BitsPerComponent 8';
  const gray = '/Type /XObject /Subtype /Image /Width 400 /Height 300 /ColorSpace /DeviceGray /BitsPerComponent 1';
  const images = [
    add(stream(`${rgb} /Filter /DCTDecode`, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), noise]))),
    add(stream('/Type /XObject /Subtype /Image /Width 400 /Height 300 /Filter /JPXDecode', Buffer.concat([Buffer.from([0, 0, 0, 12, 0x6a, 0x50, 0x20, 0x20]), noise]))),
    add(stream(`${gray} /Filter /JBIG2Decode`, noise)),
    add(stream(`${rgb} /Filter /FlateDecode`, noise)),
    add(stream(rgb, noise.subarray(0, 100))),
  ];
  const draw = images.map((_, i) => `q 120 0 0 90 ${40 + (i % 4) * 140} ${600 - Math.floor(i / 4) * 120} cm /Im${i} Do Q`);
  const content = add(stream('', latin1([...draw, 'BT /F1 24 Tf 40 120 Td (Five broken images above) Tj ET'].join('\n'))));
  const xobjects = images.map((n, i) => `/Im${i} ${n} 0 R`).join(' ');
  const page = add(`<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 612 792] /Contents ${content} 0 R /Resources << /Font << /F1 ${font} 0 R >> /XObject << ${xobjects} >> >> >>`);
  objects[catalog - 1] = latin1(`<< /Type /Catalog /Pages ${pages} 0 R >>`);
  objects[pages - 1] = latin1(`<< /Type /Pages /Kids [${page} 0 R] /Count 1 >>`);
  return assemblePdf(objects, catalog);
}

// Scripts everywhere a PDF can hold them: the open action, the document's
// named scripts, the page's open action and a link. None may run.
function scriptPdf() {
  const js = `app.alert('script ran'); this.${SCRIPT_MARK} = 1; globalThis.${SCRIPT_MARK} = 1;`;
  const action = `<< /Type /Action /S /JavaScript /JS (${js.replace(/[\\()]/g, (c) => `\\${c}`)}) >>`;
  return buildPdf({
    pages: 2,
    look: 'tinted',
    catalogExtra: (objects, kids) => {
      objects.push(latin1(action));
      const act = objects.length;
      addToPages(objects, kids, ` /AA << /O ${act} 0 R >> /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 612 792] /Border [0 0 0] /A ${act} 0 R >>]`);
      return ` /OpenAction ${act} 0 R /Names << /JavaScript << /Names [(opening) ${act} 0 R] >> >>`;
    },
  });
}

// One page with link annotations to a web address, a local file, and a
// launch of a local program (see LINKS).
function linksPdf() {
  return buildPdf({
    pages: 1,
    look: 'tinted',
    catalogExtra: (objects, kids) => {
      const annots = LINKS.map(({ target, launch, rect: [x0, top, x1, bottom] }) => {
        const a = launch ? `<< /S /Launch /F (${target.replace('file://', '')}) >>` : `<< /S /URI /URI (${target}) >>`;
        return `<< /Type /Annot /Subtype /Link /Rect [${x0} ${792 - bottom} ${x1} ${792 - top}] /Border [0 0 2] /A ${a} >>`;
      });
      addToPages(objects, kids, ` /Annots [${annots.join(' ')}]`);
      return '';
    },
  });
}

// Four tinted pages whose page tree names a page's content stream where the
// page belongs (page n is object 2n + 3, its content stream 2n + 2); the
// file's length and offsets stay right.
function unreadablePagePdf(n) {
  const pdf = buildPdf({ look: 'tinted', pages: 4 }).toString('latin1');
  const broken = pdf.replace(/\/Kids \[[^\]]*\]/, (kids) => kids.replace(`${2 * n + 3} 0 R`, `${2 * n + 2} 0 R`));
  if (broken === pdf) throw new Error('the page tree has another layout: the unreadable-page files need a new recipe');
  return latin1(broken);
}

// Every stream's /Length replaced by `length`.
const withLengths = (pdf, length) => latin1(pdf.toString('latin1').replace(/\/Length \d+/g, `/Length ${length}`));

// The cross-reference table's offsets all pointing `by` bytes off.
function shiftedXref(pdf, by) {
  const text = pdf.toString('latin1');
  const at = text.lastIndexOf('\nxref\n');
  const table = text.slice(at).replace(/^(\d{10}) 00000 n $/gm, (_, o) => `${String(Number(o) + by).padStart(10, '0')} 00000 n `);
  return latin1(text.slice(0, at) + table);
}

// startxref pointing into the middle of an object.
const wrongStartXref = (pdf) => latin1(pdf.toString('latin1').replace(/startxref\n\d+/, 'startxref\n40'));

// The cross-reference table and trailer overwritten with noise of the same length.
function garbledXref(pdf) {
  const at = pdf.lastIndexOf('\nxref\n') + 1;
  const out = Buffer.from(pdf);
  for (let i = at; i < out.length - 6; i++) out[i] = 0x21 + ((i * 31) % 90);
  return out;
}

// The PDF in `pdf` packed into a ZIP archive (deflated, as zip does by default).
function zipped(pdf) {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-zip-'));
  try {
    writeFileSync(join(dir, 'inner.pdf'), pdf);
    execFileSync('zip', ['-q', '-9', 'packed.zip', 'inner.pdf'], { cwd: dir });
    return readFileSync(join(dir, 'packed.zip'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function qpdfEncrypted(pdf, userPassword) {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-qpdf-'));
  try {
    writeFileSync(join(dir, 'in.pdf'), pdf);
    execFileSync('qpdf', ['--encrypt', userPassword, 'owner-secret', '256', '--', 'in.pdf', 'out.pdf'], { cwd: dir });
    return readFileSync(join(dir, 'out.pdf'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A good six-page document of tinted, numbered pages.
export const goodPdf = () => buildPdf({ look: 'tinted', pages: 6 });

// The corpus, in the order the tests open it: [{name, bytes(), opens | toast, pages, note}].
// `pages` is the page count the engine finds when the file opens.
export const BAD_PDFS = [
  { name: 'empty.pdf', bytes: () => Buffer.alloc(0), toast: 'corruptPdf', note: 'an empty file' },
  { name: 'zipped.pdf', bytes: () => zipped(goodPdf()), toast: 'corruptPdf', note: 'a ZIP archive holding a PDF, renamed' },
  { name: 'cut-header.pdf', bytes: () => goodPdf().subarray(0, 20), toast: 'corruptPdf', note: 'truncated after the header' },
  { name: 'cut-quarter.pdf', bytes: (g = goodPdf()) => g.subarray(0, Math.floor(g.length / 4)), toast: 'corruptPdf', note: 'truncated at a quarter' },
  { name: 'cut-half.pdf', bytes: (g = goodPdf()) => g.subarray(0, Math.floor(g.length / 2)), toast: 'corruptPdf', note: 'truncated at half' },
  { name: 'cut-tail.pdf', bytes: (g = goodPdf()) => g.subarray(0, g.lastIndexOf('\nxref\n')), toast: 'corruptPdf', note: 'truncated before the cross-reference table' },
  { name: 'cut-eof.pdf', bytes: (g = goodPdf()) => g.subarray(0, g.length - 7), opens: true, pages: 6, note: 'truncated inside the end-of-file marker' },
  { name: 'xref-shifted.pdf', bytes: () => shiftedXref(goodPdf(), 7), opens: true, pages: 6, note: 'every cross-reference offset wrong' },
  { name: 'xref-start.pdf', bytes: () => wrongStartXref(goodPdf()), opens: true, pages: 6, note: 'startxref points into an object' },
  { name: 'xref-garbled.pdf', bytes: () => garbledXref(goodPdf()), toast: 'corruptPdf', note: 'cross-reference table and trailer overwritten' },
  { name: 'length-short.pdf', bytes: () => withLengths(goodPdf(), 3), opens: true, pages: 6, note: 'every stream length too short' },
  { name: 'length-long.pdf', bytes: () => withLengths(goodPdf(), 999999), opens: true, pages: 6, note: 'every stream length past the end of the file' },
  { name: 'page-unreadable.pdf', bytes: () => unreadablePagePdf(2), opens: true, pages: 2, note: 'the page tree points its second page at a content stream' },
  { name: 'first-page-unreadable.pdf', bytes: () => unreadablePagePdf(1), toast: 'corruptPdf', note: 'the page tree points its first page at a content stream' },
  { name: 'owner-password.pdf', bytes: () => qpdfEncrypted(goodPdf(), ''), opens: true, pages: 6, note: 'encrypted with an owner password only' },
  { name: 'broken-images.pdf', bytes: brokenImagesPdf, opens: true, pages: 1, note: 'images that fail to decode' },
  { name: 'script.pdf', bytes: scriptPdf, opens: true, pages: 2, note: 'JavaScript in the open action, names, page and a link' },
  { name: 'links.pdf', bytes: linksPdf, opens: true, pages: 1, note: 'links to http:, file: and a program launch' },
  { name: 'huge-page.pdf', bytes: () => buildPdf({ look: 'tinted', pages: 2, pageSizes: [[14400, 14400], [612, 792]] }), opens: true, pages: 2, note: 'a page of 200 x 200 inches' },
  { name: 'ten-thousand.pdf', bytes: () => buildPdf({ look: 'tinted', pages: 10000, width: 300, height: 400 }), opens: true, pages: 10000, note: '10,000 pages' },
];

// Writes every corpus file into dir; returns the cases with their paths.
export function writeBadPdfs(dir) {
  return BAD_PDFS.map((c) => {
    const path = join(dir, c.name);
    writeFileSync(path, c.bytes());
    return { ...c, path };
  });
}

// Writes small but real PDF documents for tests and benchmarks, through one
// builder with three page looks (text and images, tinted numbered pages,
// scanned pages), and sparse and damaged files. Nothing here is committed as
// a binary fixture.
import { deflateSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import {
  mkdtempSync, writeFileSync, truncateSync, readFileSync, rmSync, openSync, writeSync, ftruncateSync, closeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const CJK_LINE = '中文阅读器：书页与插图';

const utf16Hex = (text) => [...text].map((c) => c.codePointAt(0).toString(16).padStart(4, '0')).join('').toUpperCase();
const stream = (dict, data) => Buffer.concat([
  Buffer.from(`<< ${dict} /Length ${data.length} >>\nstream\n`, 'latin1'), data, Buffer.from('\nendstream', 'latin1'),
]);
const pdfString = (text) => `(${text.replace(/[\\()]/g, (c) => `\\${c}`)})`;

// An RGB gradient image of w x h pixels, hue shifted by seed; with grain,
// pseudo-random noise on top (compresses like a photograph, not a drawing).
function gradientPixels(w, h, seed, grain = 0) {
  const px = Buffer.alloc(w * h * 3);
  let r = 12345;
  const noise = () => { r = (r * 1103515245 + 12345) & 0x7fffffff; return (r >> 16) % (grain + 1); };
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 3;
      px[i] = Math.min(255, ((x * 255 / w + seed * 40) & 255) + (grain && noise()));
      px[i + 1] = Math.min(255, ((y * 255 / h) & 255) + (grain && noise()));
      px[i + 2] = Math.min(255, ((128 + seed * 70) & 255) + (grain && noise()));
    }
  }
  return px;
}

// A JPEG 2000 image of a gradient, made with ImageMagick: {width, height, data}.
export function jpxImage(w = 800, h = 600) {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-jpx-'));
  try {
    const ppm = join(dir, 'in.ppm');
    writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${w} ${h}\n255\n`), gradientPixels(w, h, 1, 48)]));
    execFileSync('convert', [ppm, '-quality', '40', join(dir, 'out.jp2')]);
    return { width: w, height: h, data: readFileSync(join(dir, 'out.jp2')) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Page colours of the "tinted" look cycle through these (r, g, b in 0..1).
const TINTS = [
  [0.85, 0.35, 0.30],
  [0.30, 0.55, 0.85],
  [0.35, 0.70, 0.40],
  [0.80, 0.65, 0.25],
  [0.55, 0.40, 0.75],
];

export const pageTint = (num) => TINTS[(num - 1) % TINTS.length];

// How pages look. Each look's setup adds the objects its pages share and
// returns what page(n, width, height) needs; page adds its own objects and
// returns the content stream and the resource dictionary.
const LOOKS = {
  // Latin text, a line of Chinese (a CID font that needs the engine's
  // CMaps), a colour image, and optionally a JPEG 2000 image.
  text: {
    setup(add, { jpx, title, count }) {
      const helv = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
      const cidDesc = add('<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [-25 -254 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 93 >>');
      const cid = add(`<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor ${cidDesc} 0 R /DW 1000 >>`);
      const cjk = add(`<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [${cid} 0 R] >>`);
      const img = add(stream('/Type /XObject /Subtype /Image /Width 96 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode', deflateSync(gradientPixels(96, 64, 0))));
      const jpxObj = jpx ? add(stream(`/Type /XObject /Subtype /Image /Width ${jpx.width} /Height ${jpx.height} /Filter /JPXDecode`, jpx.data)) : 0;
      const xobjects = `/Im1 ${img} 0 R` + (jpx ? ` /Im2 ${jpxObj} 0 R` : '');
      return { helv, cjk, xobjects, jpx, title, count };
    },
    page(c, n, pw, ph) {
      const lines = [
        'BT /F1 36 Tf 60 ' + (ph - 90) + ' Td ' + pdfString(`Page ${n}`) + ' Tj ET',
        'BT /F1 13 Tf 60 ' + (ph - 130) + ' Td 18 TL',
        ...['The quick brown fox jumps over the lazy dog.', `${c.title}, page ${n} of ${c.count}.`, 'Pack my box with five dozen liquor jugs.']
          .map((l) => `${pdfString(l)} '`),
        'ET',
        `BT /F2 22 Tf 60 ${ph - 230} Td <${utf16Hex(CJK_LINE)}> Tj ET`,
        `q ${pw - 120} 0 0 ${Math.round((pw - 120) * 0.4)} 60 ${Math.round(ph * 0.25)} cm /Im1 Do Q`,
        c.jpx ? `q ${pw - 120} 0 0 ${Math.round((pw - 120) * 0.75)} 60 40 cm /Im2 Do Q` : '',
      ];
      return { content: lines.join('\n'), resources: `/Font << /F1 ${c.helv} 0 R /F2 ${c.cjk} 0 R >> /XObject << ${c.xobjects} >>` };
    },
  },
  // Each page shows its number large on a tinted band, so screenshots and
  // pixel reads can tell pages apart.
  tinted: {
    setup(add) {
      return { font: add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>') };
    },
    page(c, n, pw, ph) {
      const [r, g, b] = pageTint(n);
      const content = [
        `${r} ${g} ${b} rg 0 0 ${pw} ${ph} re f`,
        `1 1 1 rg 40 40 ${pw - 80} ${ph - 80} re f`,
        `${r} ${g} ${b} rg BT /F1 ${Math.round(ph / 4)} Tf 60 ${Math.round(ph / 2)} Td (${n}) Tj ET`,
      ].join('\n');
      return { content, resources: `/Font << /F1 ${c.font} 0 R >>` };
    },
  },
  // Pages whose content streams come from draw(n); font /F1 is Helvetica.
  drawn: {
    setup(add, { draw }) {
      return { draw, font: add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>') };
    },
    page(c, n) {
      // The font is listed only on pages that use it, as writers do.
      const content = c.draw(n);
      return { content, resources: content.includes('/F1') ? `/Font << /F1 ${c.font} 0 R >>` : '' };
    },
  },
  // Like a scanned book: every page is one unique full-page RGB image of
  // scan.width x scan.height pixels (each decodes to width * height * 4 bytes).
  scan: {
    setup(add, { scan }) {
      return { add, ...scan };
    },
    page(c, n, pw, ph) {
      const { width, height } = c;
      const px = Buffer.alloc(width * height * 3);
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const i = (y * width + x) * 3;
          px[i] = (x + (n - 1) * 37) & 255;
          px[i + 1] = (y + (n - 1) * 11) & 255;
          px[i + 2] = (x ^ y ^ (n - 1)) & 255;
        }
      }
      const img = c.add(stream(`/Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode`, deflateSync(px)));
      return { content: `q ${pw} 0 0 ${ph} 0 0 cm /Im Do Q`, resources: `/XObject << /Im ${img} 0 R >>` };
    },
  },
};

// Builds a PDF of `pages` pages in one of the looks above. pageSizes gives
// each page's [width, height] in points (default: width x height, Letter);
// `jpx` (from jpxImage) is shown on every page of the text look; `scan`
// sizes the images of the scan look; `draw` gives the drawn look's pages.
// `catalogExtra(objects, pageObjectNumbers)` may add objects and returns
// text added to the catalog (an outline, named destinations).
export function buildPdf({
  pages = 3, pageSizes, look = 'text', width = 612, height = 792, jpx = null, title = 'Driftleaf test',
  scan = { width: 1600, height: 2200 }, draw = null, catalogExtra = null,
} = {}) {
  const sizes = pageSizes ?? Array.from({ length: pages }, () => [width, height]);
  const objects = []; // index i holds object i + 1 as a Buffer
  const add = (body) => { objects.push(Buffer.isBuffer(body) ? body : Buffer.from(body, 'latin1')); return objects.length; };
  const catalog = add('');
  const pagesObj = add('');
  const { setup, page } = LOOKS[look];
  const shared = setup(add, { jpx, title, count: sizes.length, scan, draw });
  const kids = sizes.map(([pw, ph], i) => {
    const { content, resources } = page(shared, i + 1, pw, ph);
    const contentObj = add(stream('', Buffer.from(content, 'latin1')));
    return add(`<< /Type /Page /Parent ${pagesObj} 0 R /MediaBox [0 0 ${pw} ${ph}] /Contents ${contentObj} 0 R /Resources << ${resources} >> >>`);
  });
  const extra = catalogExtra ? catalogExtra(objects, kids) : '';
  objects[catalog - 1] = Buffer.from(`<< /Type /Catalog /Pages ${pagesObj} 0 R${extra} >>`, 'latin1');
  objects[pagesObj - 1] = Buffer.from(`<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`, 'latin1');
  return assemblePdf(objects, catalog);
}

// Numbers the objects (Buffers or latin1 strings; object i + 1 at index i)
// and writes the cross-reference table and the trailer.
export function assemblePdf(objects, catalog) {
  const parts = [Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  let offset = parts[0].length;
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(offset);
    const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body, 'latin1');
    const chunk = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`, 'latin1'), bytes, Buffer.from('\nendobj\n', 'latin1')]);
    parts.push(chunk);
    offset += chunk.length;
  });
  const xref = [`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`,
    ...offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`),
    `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${offset}\n%%EOF\n`].join('');
  parts.push(Buffer.from(xref, 'latin1'));
  return Buffer.concat(parts);
}

// An unreferenced object of exactly `bytes` bytes whose stream of zeros
// fills a hole in a sparse file: its opening and closing text. A reader
// skips the stream by its length, where a hole of bare white space would
// be scanned to its end for the next word. Nothing refers to it, so
// nothing needs an entry for it.
function padding(num, bytes) {
  const foot = Buffer.from('\nendstream\nendobj\n', 'latin1');
  const headOf = (len) => Buffer.from(`${num} 0 obj\n<< /Length ${len} >>\nstream\n`, 'latin1');
  let head = headOf(bytes);
  head = headOf(bytes - head.length - foot.length);
  return { head, foot, at: (offset) => [[head, offset], [foot, offset + bytes - foot.length]] };
}

// Writes `pieces` ([Buffer, offset] pairs) into a sparse file of `bytes` bytes.
function writeSparse(path, bytes, pieces) {
  const fd = openSync(path, 'w');
  try {
    ftruncateSync(fd, bytes);
    for (const [buf, at] of pieces) writeSync(fd, buf, 0, buf.length, at);
  } finally {
    closeSync(fd);
  }
}

// The objects of a built PDF: its header, each object's bytes with its
// number, the end of the last object and the text from the trailer on.
function pdfParts(pdf) {
  const text = pdf.toString('latin1');
  const xrefAt = text.lastIndexOf('\nxref\n') + 1;
  const offsets = [...text.slice(xrefAt).matchAll(/^(\d{10}) 00000 n $/gm)].map((m) => Number(m[1]));
  const ends = [...offsets.slice(1), xrefAt];
  return {
    header: pdf.subarray(0, offsets[0]),
    objects: offsets.map((at, i) => pdf.subarray(at, ends[i])),
    trailer: text.slice(text.indexOf('trailer', xrefAt)),
  };
}

// The cross-reference table for objects at `placed`, with the trailer, for
// a file of `bytes` bytes that ends with it.
function tailFor(placed, trailer, bytes) {
  const at = (start) => Buffer.from([`xref\n0 ${placed.length + 1}\n0000000000 65535 f \n`,
    ...placed.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`),
    trailer.replace(/startxref\n\d+/, `startxref\n${start}`)].join(''), 'latin1');
  // The tail's length depends on the digits of its own offset: settle it.
  let tail = at(bytes - at(0).length);
  tail = at(bytes - tail.length);
  return tail;
}

// Writes a valid PDF of exactly `bytes` bytes as a sparse file: the objects
// at the start, the cross-reference table at the end, and a hole of zero
// bytes between them, inside a stream nothing refers to.
export function writePdfOfSize(path, bytes, opts = {}) {
  const { header, objects, trailer } = pdfParts(buildPdf({ pages: 2, ...opts }));
  const placed = [];
  let offset = header.length;
  for (const obj of objects) { placed.push(offset); offset += obj.length; }
  const tail = tailFor(placed, trailer, bytes);
  const pad = padding(objects.length + 1, bytes - tail.length - offset);
  writeSparse(path, bytes, [[header, 0], ...objects.map((obj, i) => [obj, placed[i]]), ...pad.at(offset),
    [tail, bytes - tail.length]]);
}

// Writes a valid PDF of exactly `bytes` bytes (sparse) whose objects lie
// evenly spread over the whole file, each followed by a stream of zeros
// nothing refers to: a later page's drawing lies far from the first's, and
// from the cross-reference table at the end.
export function writeSpreadPdf(path, bytes, opts = {}) {
  const { header, objects, trailer } = pdfParts(buildPdf(opts));
  const stride = Math.floor((bytes - header.length - 64 * (objects.length + 8)) / objects.length);
  const placed = objects.map((_, i) => header.length + i * stride);
  const tail = tailFor(placed, trailer, bytes);
  const pieces = [[header, 0]];
  objects.forEach((obj, i) => {
    const gapEnd = i + 1 < objects.length ? placed[i + 1] : bytes - tail.length;
    pieces.push([obj, placed[i]], ...padding(objects.length + 1 + i, gapEnd - placed[i] - obj.length).at(placed[i] + obj.length));
  });
  writeSparse(path, bytes, [...pieces, [tail, bytes - tail.length]]);
}

// Writes `pdf` encrypted with a user password into outPath (qpdf).
export function writeEncrypted(pdfPath, outPath) {
  execFileSync('qpdf', ['--encrypt', 'secret', 'owner', '256', '--', pdfPath, outPath]);
}

// A file of `bytes` bytes that starts like a PDF but holds nothing else
// (sparse: takes no disk space). Good for size limits, not for parsing.
export function writeSparsePdf(path, bytes) {
  writeFileSync(path, '%PDF-1.7\n');
  truncateSync(path, bytes);
}

// A one-page PDF of 300 x 400 points showing `content`, with font /F1 when
// `font` is given (embed: the path of a TrueType file put into the document,
// or name: a base font named without any font file, for the reader to find)
// and image /Im1 when `image` is given ({width, height, dict, data}: its
// dictionary's filter and colour entries and its encoded bytes).
export function onePagePdf({ content, font = null, image = null }) {
  const objects = [];
  const add = (body) => { objects.push(Buffer.isBuffer(body) ? body : Buffer.from(body, 'latin1')); return objects.length; };
  const resources = [];
  if (font?.embed) {
    const file = readFileSync(font.embed);
    const fontFile = add(stream(`/Length1 ${file.length} /Filter /FlateDecode`, deflateSync(file)));
    const desc = add(`<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 ${fontFile} 0 R >>`);
    const widths = Array.from({ length: 95 }, () => 600).join(' ');
    resources.push(`/Font << /F1 ${add(`<< /Type /Font /Subtype /TrueType /BaseFont /Embedded /FirstChar 32 /LastChar 126 /Widths [${widths}] /Encoding /WinAnsiEncoding /FontDescriptor ${desc} 0 R >>`)} 0 R >>`);
  } else if (font?.name) {
    resources.push(`/Font << /F1 ${add(`<< /Type /Font /Subtype /Type1 /BaseFont /${font.name} >>`)} 0 R >>`);
  }
  if (image) {
    resources.push(`/XObject << /Im1 ${add(stream(`/Type /XObject /Subtype /Image /Width ${image.width} /Height ${image.height} ${image.dict}`, image.data))} 0 R >>`);
  }
  const contentObj = add(stream('', Buffer.from(content, 'latin1')));
  const pageObj = add(`<< /Type /Page /Parent ${objects.length + 2} 0 R /MediaBox [0 0 300 400] /Contents ${contentObj} 0 R /Resources << ${resources.join(' ')} >> >>`);
  const pagesObj = add(`<< /Type /Pages /Kids [${pageObj} 0 R] /Count 1 >>`);
  return assemblePdf(objects, add(`<< /Type /Catalog /Pages ${pagesObj} 0 R >>`));
}

// A damaged PDF: the header survives, the body is garbage.
export function damagedPdf() {
  const pdf = buildPdf({ pages: 2 });
  const out = Buffer.from(pdf.subarray(0, 200));
  return Buffer.concat([out, Buffer.from('garbage '.repeat(64))]);
}

// The first-view helper on its own: which documents it agrees to draw (never
// one whose first picture could differ from the reader page's: fonts that are
// not embedded, JPEG 2000 images), and the pictures it draws. Every document
// is made here; the helper reads it from descriptor 3, as the host hands it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ROOT } from '../support/host-driver.js';
import { buildPdf, damagedPdf, jpxImage, onePagePdf } from '../support/pdf-fixtures.js';

const HELPER = join(ROOT, 'build', 'driftleaf-first-view');
const EMBEDDABLE_FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const STATUS = ['drawable', 'unreadable', 'fonts differ', 'images differ'];
const BAR = '0 g 100 150 100 100 re f';  // a black square in the page's middle

let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'driftleaf-first-view-')); });
after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// Runs the helper on `pdf` at stored page `page`; asks for each of
// `requests` ({page, stage: [width, height], zoom}) in turn, at device scale 1.
// Resolves with the first page's status and size, the page count and the
// answers ({status, size, width, height, stride, pixels}).
function runHelper(pdf, page = 1, requests = []) {
  const path = join(dir, `doc-${Math.random().toString(36).slice(2)}.pdf`);
  writeFileSync(path, pdf);
  const fd = openSync(path, 'r');
  const child = spawn(HELPER, [String(page)], { stdio: ['pipe', 'pipe', 'ignore', fd] });
  closeSync(fd);
  let out = Buffer.alloc(0);
  child.stdout.on('data', (d) => { out = Buffer.concat([out, d]); });
  const limit = setTimeout(() => child.kill('SIGKILL'), 20000);
  for (const r of requests) {
    const b = Buffer.alloc(24);
    b.writeUInt32LE(r.page, 0);
    b.writeUInt32LE(r.stage[0], 4);
    b.writeUInt32LE(r.stage[1], 8);
    b.writeUInt32LE(1, 12);
    b.writeDoubleLE(r.zoom ?? 1, 16);
    child.stdin.write(b);
  }
  child.stdin.end();
  return new Promise((resolve) => child.on('close', (code, signal) => {
    clearTimeout(limit);
    assert.equal(signal, null, 'the helper ended by itself');
    assert.ok(out.length >= 32, `the helper answered (${out.length} bytes)`);
    assert.equal(out.readUInt32LE(0), 0x76664c44);
    const result = {
      code, status: STATUS[out.readUInt32LE(4)], size: [out.readDoubleLE(8), out.readDoubleLE(16)],
      page: out.readUInt32LE(24), pages: out.readUInt32LE(28), pictures: [],
    };
    for (let at = 32; at + 32 <= out.length;) {
      const [width, height, stride] = [out.readUInt32LE(at + 4), out.readUInt32LE(at + 8), out.readUInt32LE(at + 12)];
      result.pictures.push({
        status: STATUS[out.readUInt32LE(at)], size: [out.readDoubleLE(at + 16), out.readDoubleLE(at + 24)],
        width, height, stride, pixels: out.subarray(at + 32, at + 32 + stride * height),
      });
      at += 32 + stride * height;
    }
    resolve(result);
  }));
}

test('the helper draws only pages whose first picture matches what the reader page draws', async () => {
  const jpx = jpxImage(64, 48);
  const cases = [
    { name: 'shapes only', pdf: onePagePdf({ content: BAR }), want: 'drawable' },
    { name: 'an embedded TrueType font', pdf: onePagePdf({ content: 'BT /F1 24 Tf 40 200 Td (Embedded) Tj ET', font: { embed: EMBEDDABLE_FONT } }), want: 'drawable' },
    { name: 'Helvetica without its font file', pdf: onePagePdf({ content: 'BT /F1 24 Tf 40 200 Td (Named) Tj ET', font: { name: 'Helvetica' } }), want: 'fonts differ' },
    { name: 'Chinese in a font that is not embedded', pdf: buildPdf({ pages: 1, look: 'text' }), want: 'fonts differ' },
    { name: 'a JPEG 2000 image', pdf: onePagePdf({ content: 'q 200 0 0 150 50 100 cm /Im1 Do Q', image: { ...jpx, dict: '/Filter /JPXDecode' } }), want: 'images differ' },
    { name: 'a JPEG 2000 image in an escaped name', pdf: onePagePdf({ content: 'q 200 0 0 150 50 100 cm /Im1 Do Q', image: { ...jpx, dict: '/Filter /JPX#44ecode' } }), want: 'images differ' },
    // The letters alone, as compressed data holds them now and then, are no name.
    { name: 'an image whose bytes hold the letters JPX', pdf: onePagePdf({ content: 'q 200 0 0 150 50 100 cm /Im1 Do Q', image: { width: 9, height: 1, dict: '/ColorSpace /DeviceGray /BitsPerComponent 8', data: Buffer.from('JPXDecode') } }), want: 'drawable' },
    { name: 'a damaged file', pdf: damagedPdf(), want: 'unreadable' },
    { name: 'no PDF at all', pdf: Buffer.from('plain text\n'), want: 'unreadable' },
  ];
  const got = {};
  for (const c of cases) got[c.name] = (await runHelper(c.pdf)).status;
  assert.deepEqual(got, Object.fromEntries(cases.map((c) => [c.name, c.want])));
});

test('the helper draws the asked page fitted on the asked stage, and stops at a request past its limits', async () => {
  // A stored page past the end is page 1, as the reader resumes.
  // Page 3 alone names a font it does not embed.
  const threePages = buildPdf({
    pageSizes: [[300, 400], [500, 200], [300, 400]], look: 'drawn',
    draw: (n) => (n === 3 ? 'BT /F1 24 Tf 40 200 Td (Named) Tj ET' : BAR),
  });
  const stage = [548, 248];
  const atOne = await runHelper(threePages, 9, [
    { page: 2, stage }, { page: 3, stage }, { page: 1, stage }, { page: 4, stage },
  ]);
  assert.deepEqual([atOne.status, atOne.size, atOne.page, atOne.pages], ['drawable', [300, 400], 1, 3]);
  // Each page comes at its own size, with its own checks; one that may look
  // otherwise comes without pixels, and the helper goes on.
  const answers = atOne.pictures.map((p) => [p.status, p.size, p.width, p.height, p.pixels.length]);
  assert.deepEqual(answers, [
    ['drawable', [500, 200], 500, 200, 500 * 200 * 4],
    ['fonts differ', [300, 400], 0, 0, 0],
    ['drawable', [300, 400], 150, 200, 150 * 200 * 4],
  ]);
  assert.equal(atOne.code, 1, 'a page past the document ends the helper');
  assert.deepEqual((await runHelper(threePages, 2)).size, [500, 200]);

  // 300 x 400 fitted into (300 - 48) x (248 - 48): half size.
  const r = await runHelper(onePagePdf({ content: BAR }), 1, [
    { page: 1, stage: [300, 248] },
    { page: 1, stage: [100000, 10] },
    { page: 1, stage: [300, 248] },
  ]);
  assert.equal(r.status, 'drawable');
  assert.equal(r.code, 1, 'a request past the limits ends the helper');
  assert.equal(r.pictures.length, 1, 'nothing is drawn after it');
  const [picture] = r.pictures;
  assert.deepEqual([picture.width, picture.height, picture.stride, picture.pixels.length], [150, 200, 600, 600 * 200]);
  const pixel = (x, y) => picture.pixels.readUInt32LE(y * picture.stride + x * 4) & 0xffffff;
  // The square spans x 50..100, y 75..125 at half scale (the page's top at y 0).
  assert.equal(pixel(75, 100), 0x000000, 'the square is black');
  assert.equal(pixel(10, 10), 0xffffff, 'the page is white around it');
});

// Pure rules of opening: limits, names, restore, failure keys, drops and the
// piecewise read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  MIB, MAX_BYTES, INLINE_OPEN_MAX, PDF_CHUNK_SIZE, readMode, sizeInMb, nameFromPath, nameFromUrl,
  makeDocId, largeFileNotice, restoreView, shouldToastResume, engineFailureKey, hostFailureKey,
  droppedPaths, firstPdfPath, isPdfFile, readInPieces,
} from '../../web/open/open-rules.js';

test('size limits and the MB figure', () => {
  const cases = [
    [0, 'inline'], [INLINE_OPEN_MAX, 'inline'], [INLINE_OPEN_MAX + 1, 'chunked'],
    [MAX_BYTES, 'chunked'], [MAX_BYTES + 1, 'tooLarge'],
  ];
  for (const [bytes, mode] of cases) assert.equal(readMode(bytes), mode, String(bytes));
  assert.equal(sizeInMb(MAX_BYTES + 1), MAX_BYTES / MIB);
  assert.equal(sizeInMb(1.5 * MIB), 2);   // halves upward
  assert.equal(sizeInMb(1.49 * MIB), 1);
  assert.equal(largeFileNotice('big.pdf', 200 * MIB), 'big.pdf · 200 MB…');
});

// The host's first view finds a document's progress by the same key: its
// unit tests read this table too.
const DOCUMENT_KEYS = JSON.parse(readFileSync(new URL('../support/document-keys.json', import.meta.url), 'utf8'));

test('document names and keys', () => {
  for (const { path, size, key } of DOCUMENT_KEYS) assert.equal(makeDocId(nameFromPath(path), size), key, path);
  assert.equal(nameFromUrl('http://127.0.0.1:8123/fixtures/a%20b.pdf'), 'a%20b.pdf');
});

test('restore rules', () => {
  const cases = [
    { saved: undefined, n: 10, want: { page: 1, zoom: 1 }, toast: false },
    { saved: {}, n: 10, want: { page: 1, zoom: 1 }, toast: false },
    { saved: { page: 7, zoom: 1.5 }, n: 10, want: { page: 7, zoom: 1.5 }, toast: true },
    { saved: { page: 10, zoom: 0 }, n: 10, want: { page: 10, zoom: 1 }, toast: true },
    { saved: { page: 11, zoom: 2 }, n: 10, want: { page: 1, zoom: 2 }, toast: true },
    { saved: { page: 0 }, n: 10, want: { page: 1, zoom: 1 }, toast: false },
    { saved: { page: 2.5, zoom: 'x' }, n: 10, want: { page: 1, zoom: 1 }, toast: true },
    { saved: { page: 1, zoom: 0.5 }, n: 1, want: { page: 1, zoom: 0.5 }, toast: false },
    // a zoom outside 0.5 .. 4 (edited by hand, imported) is brought into range
    { saved: { page: 2, zoom: 40 }, n: 10, want: { page: 2, zoom: 4 }, toast: true },
    { saved: { page: 2, zoom: 0.01 }, n: 10, want: { page: 2, zoom: 0.5 }, toast: true },
    { saved: { page: 2, zoom: -3 }, n: 10, want: { page: 2, zoom: 0.5 }, toast: true },
    { saved: { page: 2, zoom: 4 }, n: 10, want: { page: 2, zoom: 4 }, toast: true },
  ];
  for (const { saved, n, want, toast } of cases) {
    assert.deepEqual(restoreView(saved, n), want, JSON.stringify(saved));
    assert.equal(shouldToastResume(saved), toast, JSON.stringify(saved));
  }
});

test('engine failures map to message keys', () => {
  const password = Object.assign(new Error('No password given'), { name: 'PasswordException' });
  assert.equal(engineFailureKey(password), 'encryptedPdf');
  const invalid = Object.assign(new Error('Invalid PDF structure.'), { name: 'InvalidPDFException' });
  assert.equal(engineFailureKey(invalid), 'corruptPdf');
  assert.equal(engineFailureKey(undefined), 'corruptPdf');
  const declined = Object.assign(new Error('password declined'), { name: 'PasswordDeclined' });
  assert.equal(engineFailureKey(declined), null);
  // A file read in ranges that failed mid-read answers as the host's text does.
  for (const [hostText, key] of [['file not found', 'openFailed'], ['read_pdf_chunk: empty read at 5', 'openFailed'], ['not a pdf file', 'corruptPdf']]) {
    assert.equal(engineFailureKey({ name: 'DocumentReadFailed', hostText }), key, hostText);
  }
  for (const [text, key] of [['not a pdf file', 'corruptPdf'], ['file not found', 'openFailed'], ['file not handed over', 'openFailed'],
    ['Permission denied (os error 13)', 'openFailed'], [new Error('bad file size: -1'), 'openFailed']]) {
    assert.equal(hostFailureKey(text), key, String(text));
  }
});

test('drops: payload shapes and the first PDF', () => {
  assert.deepEqual(droppedPaths(['/a.txt', '/b.PDF']), ['/a.txt', '/b.PDF']);
  assert.deepEqual(droppedPaths({ paths: ['/x.pdf'] }), ['/x.pdf']);
  for (const bad of [null, undefined, {}, { paths: 'x' }, 42]) assert.deepEqual(droppedPaths(bad), []);
  assert.equal(firstPdfPath(['/a/notes.txt', '/a/Book.PDF', '/a/c.pdf']), '/a/Book.PDF');
  assert.equal(firstPdfPath(['/a/notes.txt', '/a/pdf']), null);
  const files = [
    [{ name: 'a.PDF', type: '' }, true], [{ name: 'a', type: 'application/pdf' }, true],
    [{ name: 'a.txt', type: 'text/plain' }, false], [{ name: 'a.pdfx', type: '' }, false],
  ];
  for (const [file, want] of files) assert.equal(isPdfFile(file), want, file.name);
});

// A fake host read over a byte source, recording each request.
function fakeReader(source, { cap = Infinity } = {}) {
  const calls = [];
  const read = async (offset, len) => {
    calls.push([offset, len]);
    const end = Math.min(source.length, offset + Math.min(len, cap));
    return source.slice(offset, end).buffer;
  };
  return { calls, read };
}

test('piecewise read: pieces, short reads and an early end', async () => {
  const source = Uint8Array.from({ length: 45 }, (_, i) => i);
  const whole = fakeReader(source);
  assert.deepEqual(await readInPieces(45, whole.read, 16), source);
  assert.deepEqual(whole.calls, [[0, 16], [16, 16], [32, 13]]);

  const short = fakeReader(source, { cap: 10 });
  assert.deepEqual(await readInPieces(45, short.read, 16), source);
  assert.deepEqual(short.calls.map(([o]) => o), [0, 10, 20, 30, 40]);

  const empty = fakeReader(source);
  assert.deepEqual(await readInPieces(0, empty.read, 16), new Uint8Array(0));
  assert.equal(empty.calls.length, 0);

  // A reader that reuses one buffer per slot, the next read already on its
  // way: every piece must be in place before its buffer is read into again.
  const staging = [new Uint8Array(16), new Uint8Array(16)];
  const staged = async (offset, len, slot) => {
    const n = Math.min(len, source.length - offset);
    staging[slot].set(source.subarray(offset, offset + n));
    return staging[slot].subarray(0, n);
  };
  assert.deepEqual(await readInPieces(45, staged, 16), source);

  // The file is shorter at read time than its size said.
  const truncated = fakeReader(source.slice(0, 20));
  await assert.rejects(readInPieces(45, truncated.read, 16), /read_pdf_chunk: empty read at 20/);
});

test('one byte over the inline limit is read in pieces of the real piece size', async () => {
  const calls = [];
  const size = INLINE_OPEN_MAX + 1;
  const bytes = await readInPieces(size, async (offset, len) => {
    calls.push(len);
    return new Uint8Array(len).fill(offset / MIB % 251);
  });
  assert.deepEqual(calls, [...Array(INLINE_OPEN_MAX / PDF_CHUNK_SIZE).fill(PDF_CHUNK_SIZE), 1]);
  assert.equal(bytes.length, size);
  assert.equal(bytes[size - 1], 64 % 251);
});

// Reading a file's bytes through the host: through its local-file URL up to
// 64 MiB, read by the host's extension beyond that or when the fetch fails,
// and ranges of a larger file as the engine asks for them.
import * as host from './host.js';
import { readerValues } from './values.js';

export const MIB = 1048576;
export const INLINE_OPEN_MAX = readerValues.sizes.inlineReadMaxBytes; // largest read through the local-file URL
export const PDF_CHUNK_SIZE = readerValues.sizes.readPieceBytes;     // one piece of a piecewise read

// Reads sizeBytes bytes in pieces of at most chunkSize through
// readPiece(offset, len, slot) -> ArrayBuffer | Uint8Array. The next piece
// is asked for while the last one is copied into place; `slot` (0 or 1)
// alternates, so a reader may reuse one buffer per slot. A short piece is
// followed by the next read from where it ended; an empty piece means the
// file ended early and fails the read.
export async function readInPieces(sizeBytes, readPiece, chunkSize = PDF_CHUNK_SIZE) {
  const out = new Uint8Array(sizeBytes);
  const request = (offset, slot) => readPiece(offset, Math.min(chunkSize, sizeBytes - offset), slot);
  let offset = 0;
  let slot = 0;
  let pending = sizeBytes > 0 ? request(0, slot) : null;
  try {
    while (offset < sizeBytes) {
      const piece = await pending;
      pending = null;
      const bytes = piece instanceof Uint8Array ? piece : new Uint8Array(piece ?? 0);
      if (bytes.byteLength === 0) throw new Error(`read_pdf_chunk: empty read at ${offset}`);
      // A piece longer than asked (a file that grew) must not run past the end.
      const take = Math.min(bytes.byteLength, sizeBytes - offset);
      const next = offset + take;
      if (next < sizeBytes) pending = request(next, 1 - slot);
      out.set(take === bytes.byteLength ? bytes : bytes.subarray(0, take), offset);
      offset = next;
      slot = 1 - slot;
    }
  } catch (err) {
    // A read still on its way writes only into its own buffer: it may end
    // unobserved.
    pending?.catch(() => {});
    throw err;
  }
  return out;
}

// Reads a file through the host in 16 MiB pieces. Where the bridge reads
// into the page's buffers, each piece lands in one of two reused buffers
// and is copied into place: a buffer the bridge read into is pinned, and
// the document's own buffer must stay free to be handed to the engine's
// worker. Otherwise each piece is a read_pdf_chunk answer of its own.
export function readPdfThroughHost(path, sizeBytes) {
  if (!host.readsIntoBuffers) return readInPieces(sizeBytes, (offset, len) => host.readPdfChunk(path, offset, len));
  const staging = [0, 1].map(() => new ArrayBuffer(Math.min(PDF_CHUNK_SIZE, sizeBytes)));
  return readInPieces(sizeBytes, async (offset, len, slot) =>
    new Uint8Array(staging[slot], 0, await host.readPdfPiece(path, offset, len, staging[slot])));
}

// Reads bytes [begin, end) of a file through the host, in pieces of at most
// 16 MiB; fails when the file ends before `end` (it shrank or vanished).
export function readRangeThroughHost(path, begin, end) {
  return readInPieces(end - begin, (offset, len) => host.readPdfChunk(path, begin + offset, len));
}

// Reads a whole file of sizeBytes bytes (at most the largest document size).
export async function loadPdfBytes(path, sizeBytes) {
  if (sizeBytes <= INLINE_OPEN_MAX) {
    try {
      const res = await fetch(host.localFileUrl(path));
      if (!res.ok) throw new Error(`fetch pdf failed: ${res.status}`);
      return new Uint8Array(await res.arrayBuffer());
    } catch (err) {
      console.warn('asset fetch failed, fallback to chunked read', err);
    }
  }
  return readPdfThroughHost(path, sizeBytes);
}

// A range source: the file at `path` of `sizeBytes` bytes, as handed over,
// read in ranges as the engine asks for them (see range-reads.js).
export const rangeSource = (path, sizeBytes) => Object.freeze({ path, sizeBytes });
export const isRangeSource = (source) => typeof source?.path === 'string' && Number.isSafeInteger(source?.sizeBytes);

// What a file by path is loaded from: its bytes, read whole, up to the
// whole-read size; a range source above it.
export async function documentSource(path, sizeBytes) {
  return sizeBytes > INLINE_OPEN_MAX ? rangeSource(path, sizeBytes) : loadPdfBytes(path, sizeBytes);
}

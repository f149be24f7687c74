// Reading a file's bytes through the host: through its local-file URL up to
// 64 MiB, read by the host's extension beyond that or when the fetch fails. Opening a
// document and loading a recent document's cover both read this way.
import * as host from './host.js';

export const MIB = 1048576;
export const INLINE_OPEN_MAX = 64 * MIB;  // largest read through the local-file URL
export const PDF_CHUNK_SIZE = 16 * MIB;   // one piece of a piecewise read

// Reads sizeBytes bytes in pieces of at most chunkSize, one after another,
// through readPiece(offset, len) -> ArrayBuffer | Uint8Array. A short piece
// is followed by the next read from where it ended; an empty piece means the
// file ended early and fails the read.
export async function readInPieces(sizeBytes, readPiece, chunkSize = PDF_CHUNK_SIZE) {
  const out = new Uint8Array(sizeBytes);
  let offset = 0;
  while (offset < sizeBytes) {
    const len = Math.min(chunkSize, sizeBytes - offset);
    const piece = await readPiece(offset, len);
    const bytes = piece instanceof Uint8Array ? piece : new Uint8Array(piece ?? 0);
    if (bytes.byteLength === 0) throw new Error(`read_pdf_chunk: empty read at ${offset}`);
    // A piece longer than asked (a file that grew) must not run past the end.
    const take = Math.min(bytes.byteLength, sizeBytes - offset);
    out.set(take === bytes.byteLength ? bytes : bytes.subarray(0, take), offset);
    offset += take;
  }
  return out;
}

// Reads a file through the host: through the bridge's whole-document read
// where it has one (pieces read off the page's thread straight into their
// place), else in 16 MiB read_pdf_chunk pieces.
export async function readPdfBytesChunked(path, sizeBytes) {
  if (host.readsWholeFiles) return new Uint8Array(await host.readPdfFile(path, sizeBytes));
  return readInPieces(sizeBytes, (offset, len) => host.readPdfChunk(path, offset, len));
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
  return readPdfBytesChunked(path, sizeBytes);
}

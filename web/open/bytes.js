// Reading a file's bytes through the host: through its local-file URL up to
// 64 MiB, in 16 MiB pieces beyond that or when the fetch fails.
import * as host from '../core/host.js';
import { readMode, readInPieces } from './open-rules.js';

// Reads a file in 16 MiB pieces through the host.
export function readPdfBytesChunked(path, sizeBytes) {
  return readInPieces(sizeBytes, (offset, len) => host.readPdfChunk(path, offset, len));
}

export async function loadPdfBytes(path, sizeBytes) {
  if (readMode(sizeBytes) === 'inline') {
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

// Pure rules of opening a document: size limits, names, what to restore and
// how a failure is reported. No DOM and no engine here.

import { MIB, INLINE_OPEN_MAX } from '../core/file-bytes.js';
import { readerValues } from '../core/values.js';

// The byte reads themselves live with the host's file reads; their limits
// and the piecewise read are re-exported for the rules below and their tests.
export { MIB, INLINE_OPEN_MAX, PDF_CHUNK_SIZE, readInPieces } from '../core/file-bytes.js';

export const MAX_BYTES = readerValues.sizes.maxDocumentBytes; // largest document opened at all
export const LARGE_FILE_TOAST_MS = 6000;
export const { min: MIN_ZOOM, max: MAX_ZOOM } = readerValues.zoom;

// Size in MiB rounded to a whole number, halves upward.
export const sizeInMb = (bytes) => Math.round(bytes / MIB);

// How a file of this size is read: refused, fetched whole, or read in pieces.
export function readMode(bytes) {
  if (bytes > MAX_BYTES) return 'tooLarge';
  if (bytes > INLINE_OPEN_MAX) return 'chunked';
  return 'inline';
}

// The name shown for a path: the text after its last "/" or "\".
export function nameFromPath(path) {
  const name = String(path).split(/[\\/]/).pop();
  return name || 'document.pdf';
}

// The name of a document loaded from a URL: the text after its last "/".
export function nameFromUrl(url) {
  const s = String(url);
  return s.slice(s.lastIndexOf('/') + 1);
}

export const makeDocId = (name, bytes) => `${name}|${bytes}`;

// The large-file notice: a fixed format, not a catalogue message.
export const largeFileNotice = (name, bytes) => `${name} · ${sizeInMb(bytes)} MB…`;

// Page and zoom to show for a document from its stored progress entry. A
// stored zoom outside the zoom limits (edited by hand, or imported) is brought into
// that range rather than kept, which would make the view fail every time.
export function restoreView(saved, numPages) {
  const page = Number(saved?.page);
  const zoom = Number(saved?.zoom);
  return {
    page: Number.isInteger(page) && page >= 1 && page <= numPages ? page : 1,
    zoom: Number.isFinite(zoom) && zoom !== 0 ? Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom)) : 1,
  };
}

// Whether opening shows where the reader was: a stored page beyond the first.
export const shouldToastResume = (saved) => Number(saved?.page) > 1;

// The message key for an engine that could not open a document; null when
// the reader declined to give a password (nothing to say).
export function engineFailureKey(err) {
  if (err?.name === 'PasswordDeclined') return null;
  // A file read in ranges that could not be read to the end.
  if (err?.name === 'DocumentReadFailed') return hostFailureKey(err.hostText);
  return err?.name === 'PasswordException' ? 'encryptedPdf' : 'corruptPdf';
}

// The message key for a file the host would not read: one that holds no PDF
// reads as a damaged document, whatever its name; anything else (a missing
// file, one never handed over, an OS error) is missing or unreadable.
export const hostFailureKey = (text) => (text === 'not a pdf file' ? 'corruptPdf' : 'openFailed');

// The dropped paths from a drop event's payload: the payload itself when it
// is a list, else its `paths` field.
export function droppedPaths(payload) {
  const list = Array.isArray(payload) ? payload : payload?.paths;
  return Array.isArray(list) ? list.filter((p) => typeof p === 'string' && p) : [];
}

// The first dropped path whose name ends in ".pdf" in any letter case.
export const firstPdfPath = (paths) => paths.find((p) => /\.pdf$/i.test(p)) ?? null;

// A browser file counts as a PDF by its name or its type.
export const isPdfFile = (file) =>
  /\.pdf$/i.test(file?.name ?? '') || file?.type === 'application/pdf';

// Documents above the whole-read size are not read into memory: the engine
// asks for the byte ranges it needs (the cross-reference table, then what a
// page draws) and each is read through the host's piece reads. A 209 MiB
// book shows its first page after a few hundred KiB instead of all of it.
import { readRangeThroughHost } from './file-bytes.js';

// The engine's unit of reading: ranges it asks for are whole multiples of
// this (neighbouring ones joined), so each costs one trip to the host.
export const RANGE_CHUNK_BYTES = 262144;

// Engine settings for a document read in ranges: only what is drawn or
// searched is read, never the rest in the background.
export const RANGE_OPTIONS = Object.freeze({ rangeChunkSize: RANGE_CHUNK_BYTES, disableAutoFetch: true, disableStream: true });

// The engine first asks for a document's start (its header) and its end,
// where the cross-reference table usually is: reading these at once, while
// the engine and its worker start, takes their trips to the host off the
// way to the first page. The end is read this far back.
export const TAIL_BYTES = 1048576;

// Starts reading the start and the end of a range source: [{begin, end, bytes}],
// `bytes` a promise that is never left to reject unheard.
export function startFirstReads({ path, sizeBytes }) {
  const tailBegin = Math.max(0, Math.floor((sizeBytes - TAIL_BYTES) / RANGE_CHUNK_BYTES) * RANGE_CHUNK_BYTES);
  return [[0, Math.min(RANGE_CHUNK_BYTES, tailBegin)], [tailBegin, sizeBytes]].filter(([b, e]) => e > b).map(([begin, end]) => {
    const bytes = readRangeThroughHost(path, begin, end);
    bytes.catch(() => {}); // a range asked for again reads anew, and reports its failure
    return { begin, end, bytes };
  });
}

// A range [begin, end): from one of the first reads that holds it (a copy,
// which the engine takes over), else read now.
function readRange(path, first, begin, end) {
  const held = first.find((r) => r.begin <= begin && end <= r.end);
  if (!held) return readRangeThroughHost(path, begin, end);
  return held.bytes.then((bytes) => bytes.slice(begin - held.begin, end - held.begin),
    () => readRangeThroughHost(path, begin, end));
}

// The engine's range transport over a range source (`lib` is the engine
// module, whose transport class must be the base), answering from `first`
// (startFirstReads) where it can. onFailure(err) is told
// of every read that failed: the file shrank, vanished, or was replaced by
// something that is no PDF.
export function hostRangeTransport(lib, { path, sizeBytes }, first, onFailure) {
  class HostRangeTransport extends lib.PDFDataRangeTransport {
    aborted = false;

    requestDataRange(begin, end) {
      readRange(path, first, begin, end).then((bytes) => this.deliver(begin, bytes), (err) => {
        if (this.aborted) return;
        // The engine waits for every range it asked for, and has no word for
        // a failed one. A range one byte longer than asked makes it fail the
        // wait (its chunk check refuses it), so whatever needed these bytes
        // rejects instead of waiting for ever.
        this.deliver(begin, new Uint8Array(end - begin + 1));
        onFailure(err);
      });
    }

    deliver(begin, bytes) {
      if (this.aborted) return;
      try {
        this.onDataRange(begin, bytes);
      } catch (err) {
        // A range whose reader the engine cancelled meanwhile (a page no
        // longer wanted): nobody waits for it.
        console.warn('range delivered after its request ended', begin, err);
      }
    }

    abort() {
      this.aborted = true;
    }
  }
  return new HostRangeTransport(sizeBytes, null);
}

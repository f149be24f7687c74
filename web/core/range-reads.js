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

// The engine's range transport over a range source (`lib` is the engine
// module, whose transport class must be the base). onFailure(err) is told
// of every read that failed: the file shrank, vanished, or was replaced by
// something that is no PDF.
export function hostRangeTransport(lib, { path, sizeBytes }, onFailure) {
  class HostRangeTransport extends lib.PDFDataRangeTransport {
    aborted = false;

    requestDataRange(begin, end) {
      readRangeThroughHost(path, begin, end).then((bytes) => this.deliver(begin, bytes), (err) => {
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

// The PDF engine: loading bytes into engine documents and ending them. Each
// engine document gets a worker of its own, ended with it: a worker shared
// between documents keeps every rendered document's data after its
// destruction. To keep the worker's start-up out of an open, one spare worker
// is always started ahead, the first while the page starts up.
import * as pdfjsLib from '../vendor/pdfjs/pdf.min.mjs';

const vendor = (path) => new URL(`../vendor/pdfjs/${path}`, import.meta.url).href;

// Engine settings passed with every document load.
export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendor('cmaps/'),
  cMapPacked: true,
  standardFontDataUrl: vendor('standard_fonts/'),
  wasmUrl: vendor('wasm/'),
});

let spareWorker = null;
const documentWorkers = new WeakMap();

function warmSpareWorker() {
  spareWorker ??= new pdfjsLib.PDFWorker({ name: 'driftleaf-engine' });
}

function takeWorker() {
  warmSpareWorker();
  const worker = spareWorker;
  spareWorker = null;
  warmSpareWorker();
  return worker;
}

// Points the engine at its worker script and starts the first spare worker.
export function installEngine() {
  pdfjsLib.GlobalWorkerOptions.workerSrc = vendor('pdf.worker.min.mjs');
  warmSpareWorker();
}

// Loads bytes into a new engine document (the caller owns it and ends it
// with releaseDocument).
export async function loadEngineDocument(bytes) {
  const worker = takeWorker();
  const task = pdfjsLib.getDocument({ data: bytes, ...PDF_OPTIONS, worker });
  try {
    const doc = await task.promise;
    documentWorkers.set(doc, worker);
    return doc;
  } catch (err) {
    await task.destroy().catch(() => {}); // the error below is what counts
    worker.destroy();
    throw err;
  }
}

// Destroys an engine document and ends its worker, freeing what they hold.
export async function releaseDocument(doc) {
  try {
    await doc.loadingTask.destroy();
  } catch (err) {
    console.warn('document release failed', err);
  }
  documentWorkers.get(doc)?.destroy();
  documentWorkers.delete(doc);
}

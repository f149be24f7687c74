// The PDF engine: loading bytes into engine documents and ending them. Each
// engine document gets a worker of its own, ended with it: a worker shared
// between documents keeps every rendered document's data after its
// destruction. The engine module is loaded only once the page runs: at once
// when a document is coming, else after a quiet moment. To keep a worker's
// start-up out of an open, a spare one is started ahead: after a quiet
// moment on the start screen (at start-up, after a failed open or a closed
// document), and as soon as the reader sees an open coming (the open dialog
// asked for, a file dragged over the window). None waits beside an open
// document: a worker holds its MiBs whether or not another document ever
// comes. A document is loaded from bytes in memory or from a range source
// (read in ranges through the host as the engine asks).
import { on } from './events.js';
import { RANGE_OPTIONS, hostRangeTransport, startFirstReads } from './range-reads.js';
import { isRangeSource } from './file-bytes.js';

const vendor = (path) => new URL(`../vendor/pdfjs/${path}`, import.meta.url).href;

// Engine settings passed with every document load.
export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendor('cmaps/'),
  cMapPacked: true,
  standardFontDataUrl: vendor('standard_fonts/'),
  wasmUrl: vendor('wasm/'),
});

// A spare worker is started this long after the page started or an open
// failed (and then at an idle moment): a first paint comes first.
export const SPARE_WORKER_DELAY_MS = 2000;

let engineModule = null;
let spareWorker = null; // a promise of the next document's worker
let spareTimer = null;
const documentWorkers = new WeakMap();
let liveDocuments = 0;
const documentSources = new WeakMap(); // a range-read document's range source

// The engine module, loaded once, its worker script set.
function engine() {
  engineModule ??= import('../vendor/pdfjs/pdf.min.mjs').then((lib) => {
    lib.GlobalWorkerOptions.workerSrc = vendor('pdf.worker.min.mjs');
    performance.mark('engine-module-ready');
    return lib;
  });
  return engineModule;
}

// A new worker: its script starts loading at once, beside the engine module
// rather than after it, and the engine speaks to it once both are in.
function startWorker() {
  const port = new Worker(vendor('pdf.worker.min.mjs'), { type: 'module', name: 'driftleaf-engine' });
  // Lets benchmarks see when a worker became ready to take a document (its
  // first word says its script has run).
  port.addEventListener('message', () => performance.mark('engine-worker-ready'), { once: true });
  return engine().then(
    (lib) => new lib.PDFWorker({ name: 'driftleaf-engine', port }),
    (err) => {
      port.terminate();
      throw err;
    },
  );
}

// Ends a worker and its thread (the engine ends only the workers it started).
function endWorker(worker) {
  const { port } = worker;
  worker.destroy();
  port?.terminate?.();
}

function warmSpareWorker() {
  clearTimeout(spareTimer);
  spareTimer = null;
  spareWorker ??= startWorker();
  return spareWorker;
}

function scheduleSpareWorker() {
  clearTimeout(spareTimer);
  spareTimer = setTimeout(() => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(warmSpareWorker, { timeout: 3000 });
    else warmSpareWorker();
  }, SPARE_WORKER_DELAY_MS);
}

// The worker for a new document: the spare one, or one started now.
function takeWorker() {
  const worker = warmSpareWorker();
  spareWorker = null;
  return worker;
}

// The engine module itself (its TextLayer, for instance), loaded on demand.
export function engineLibrary() {
  return engine();
}

let viewerModule = null;

// The engine's viewer components (its find controller and event bus),
// loaded on first use: they read the engine module from a global, which is
// set just before.
export function viewerComponents() {
  viewerModule ??= engine().then((lib) => {
    globalThis.pdfjsLib = lib;
    return import('../vendor/pdfjs/pdf_viewer.mjs');
  });
  return viewerModule;
}

// Starts loading the engine and a worker for the next document, without
// waiting: called as soon as a document is known to be coming, or likely.
export function prepareEngine() {
  warmSpareWorker().catch((err) => console.error('engine load failed', err));
}

// Without a document to open at once, the engine and its first worker are
// loaded after a quiet moment, so the start screen's first paint comes
// before them.
export function installEngine() {
  scheduleSpareWorker();
  on('open-failed', scheduleSpareWorker);
  on('document-closed', scheduleSpareWorker);
}

// What asks the reader for a document's password: ({name, retry}) ->
// promise of the password, or null when the reader declines. Set by the
// password dialog; without it, a protected document fails to load.
let passwordPrompt = null;

export function setPasswordPrompt(fn) {
  passwordPrompt = fn;
}

// The reader declined to give a protected document's password.
export class PasswordDeclined extends Error {
  constructor() {
    super('password declined');
    this.name = 'PasswordDeclined';
  }
}

// The reader could no longer read a range-read document's file: it shrank,
// vanished or no longer holds a PDF. `hostText` is the host's error text.
export class DocumentReadFailed extends Error {
  constructor(cause) {
    super(`document read failed: ${cause?.message ?? cause}`);
    this.name = 'DocumentReadFailed';
    this.hostText = typeof cause === 'string' ? cause : String(cause?.message ?? cause);
  }
}

// Loads a document into a new engine document (the caller owns it and ends
// it with releaseDocument). `source` is its bytes (a Uint8Array, handed over
// to the engine) or a range source. With `askPassword` (the document's
// name), a protected document asks for its password, again after a wrong
// one; the password goes to the engine and is kept nowhere here. A range
// source whose reads fail rejects the load with DocumentReadFailed; once
// loaded, `onReadFailed(doc, err)` is told the first time a read fails, and
// whatever waited for those bytes rejects.
export async function loadEngineDocument(source, { askPassword = null, onReadFailed = null } = {}) {
  const ranges = isRangeSource(source);
  const first = ranges ? startFirstReads(source) : null;
  const [lib, worker] = await Promise.all([engine(), takeWorker()]);
  let loaded = null;
  let failed = false;
  let failLoad;
  const readFailure = new Promise((_, reject) => { failLoad = reject; });
  readFailure.catch(() => {}); // only the race below listens
  const params = ranges
    ? { range: hostRangeTransport(lib, source, first, (err) => {
      if (failed) return;
      failed = true;
      const failure = new DocumentReadFailed(err);
      if (loaded) onReadFailed?.(loaded, failure);
      else failLoad(failure);
    }), length: source.sizeBytes, ...RANGE_OPTIONS }
    : { data: source };
  const task = lib.getDocument({ ...params, ...PDF_OPTIONS, worker });
  let decline;
  const declined = new Promise((_, reject) => { decline = reject; });
  if (askPassword !== null && passwordPrompt) {
    task.onPassword = (update, reason) => {
      const retry = reason === lib.PasswordResponses.INCORRECT_PASSWORD;
      Promise.resolve(passwordPrompt({ name: askPassword, retry })).then((password) => {
        if (typeof password === 'string') update(password);
        else decline(new PasswordDeclined());
      }, decline);
    };
  }
  try {
    const doc = await Promise.race([task.promise, declined, readFailure]);
    documentWorkers.set(doc, worker);
    liveDocuments += 1;
    if (ranges) documentSources.set(doc, source);
    loaded = doc;
    return doc;
  } catch (err) {
    task.promise.catch(() => {}); // ended by the destroy below
    await task.destroy().catch(() => {}); // the error below is what counts
    endWorker(worker);
    throw err;
  }
}

// A second engine document of the same file as `doc`, for work that should
// not weigh on the reader's own (it keeps what it has drawn until it ends):
// from the same range source for a range-read document, else from doc's
// bytes. The caller owns it; options as for loadEngineDocument.
export async function loadSecondDocument(doc, options = {}) {
  return loadEngineDocument(documentSources.get(doc) ?? await doc.getData(), options);
}

// Destroys an engine document and ends its worker, freeing what they hold.
export async function releaseDocument(doc) {
  try {
    await doc.loadingTask.destroy();
  } catch (err) {
    console.warn('document release failed', err);
  }
  const worker = documentWorkers.get(doc);
  if (worker) {
    endWorker(worker);
    liveDocuments -= 1;
  }
  documentWorkers.delete(doc);
}

// How many engine documents are loaded and not yet released (for tests and
// benchmarks: every one holds a worker and what it has read).
export function liveDocumentCount() {
  return liveDocuments;
}

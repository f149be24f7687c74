// Every way of opening a document ends here: the open dialog and the browser
// file picker, drops, paths handed over at launch or by a second launch, and
// the `file` query parameter. The whole file is read into memory, handed to
// the engine, and the document becomes current at its remembered page.
import * as pdfjsLib from './vendor/pdfjs/pdf.min.mjs';
import { state } from './state.js';
import { store } from './store.js';
import { t } from './i18n.js';
import { $, showToast } from './ui.js';
import * as host from './host.js';
import { computeBaseScale, showPage, invalidateRenders } from './render.js';
import { detectPreSpread, spreadMode, applySpreadLabel } from './spread.js';
import { buildOutline, renderBookmarkPanel } from './panels.js';
import { finishOpenRecent, removeRecent } from './recents.js';
import { updateZoomLabel } from './zoom.js';
import {
  MAX_BYTES, INLINE_OPEN_MAX, LARGE_FILE_TOAST_MS, readMode, sizeInMb, nameFromPath,
  nameFromUrl, makeDocId, largeFileNotice, restoreView, shouldToastResume,
  engineFailureKey, droppedPaths, firstPdfPath, isPdfFile, readInPieces,
} from './open-rules.js';

export { MAX_BYTES, INLINE_OPEN_MAX, PDF_CHUNK_SIZE } from './open-rules.js';

export const IS_HOSTED = host.isHosted;

const vendor = (path) => new URL(`./vendor/pdfjs/${path}`, import.meta.url).href;

// Engine settings passed with every document load.
export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendor('cmaps/'),
  cMapPacked: true,
  standardFontDataUrl: vendor('standard_fonts/'),
  wasmUrl: vendor('wasm/'),
});

pdfjsLib.GlobalWorkerOptions.workerSrc = vendor('pdf.worker.min.mjs');

// Each engine document gets a worker of its own, ended with the document: a
// worker shared between documents keeps every rendered document's data after
// its destruction. To keep the worker's start-up out of the open, one spare
// worker is always started ahead, the first while the page starts up.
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

warmSpareWorker();

const PRE_SPREAD_TOAST_MS = 3400;
const DOCUMENT_BUTTONS = ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'];

// Opens are numbered as they are asked for. Once a later open has its bytes
// in hand, an earlier one still loading is dropped when its own bytes or
// engine document arrive: the last document asked for wins, while a later
// request that is refused early (too large, missing) cancels nothing.
let lastTicket = 0;
let claimedTicket = 0;
const nextTicket = () => ++lastTicket;
const claim = (ticket) => { claimedTicket = Math.max(claimedTicket, ticket); };
const superseded = (ticket) => claimedTicket > ticket;

function toastTooLarge(bytes) {
  showToast(t('fileTooLarge', { mb: sizeInMb(bytes) }));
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

// Makes doc the current document; the previous one is destroyed, and renders
// still running for it come back empty.
function switchTo(doc, name, sizeBytes) {
  const previous = state.pdfDoc;
  invalidateRenders();
  state.pdfDoc = doc;
  state.pdfPreSpread = false;
  state.docId = makeDocId(name, sizeBytes);
  state.docName = name;
  state.docPath = null;
  $('docTitle').textContent = name;
  if (previous && previous !== doc) releaseDocument(previous);
}

function showReader() {
  $('startScreen').classList.add('closed');
  $('topbar').classList.remove('hidden-doc');
  for (const id of DOCUMENT_BUTTONS) $(id).disabled = false;
}

// Opens bytes already in memory; true when the document is on screen, false
// after a failure message (or when a later open took its place).
export async function openData(source, name, sizeBytes, ticket = nextTicket()) {
  if (sizeBytes > MAX_BYTES) {
    toastTooLarge(sizeBytes);
    return false;
  }
  claim(ticket);
  let doc;
  try {
    doc = await loadEngineDocument(source instanceof Uint8Array ? source : new Uint8Array(source));
  } catch (err) {
    const key = engineFailureKey(err);
    if (key !== 'encryptedPdf') console.error('pdf load failed', err);
    showToast(t(key));
    return false;
  }
  if (superseded(ticket)) {
    releaseDocument(doc); // never shown: nothing else holds it
    return false;
  }
  let saved;
  try {
    switchTo(doc, name, sizeBytes);
    const progress = store.data.progress;
    // A copy: showing the page writes the new position into the same entry.
    saved = Object.hasOwn(progress, state.docId) ? { ...progress[state.docId] } : undefined;
    const view = restoreView(saved, doc.numPages);
    state.currentPage = view.page;
    state.userZoom = view.zoom;
    updateZoomLabel();
    await computeBaseScale();
    await showPage(state.currentPage);
    showReader();
    // Lets benchmarks and tests see when a document's first view went up.
    performance.mark('document-shown', { detail: state.docId });
  } catch (err) {
    console.error('first view failed', err);
    showToast(t('corruptPdf'));
    return false;
  }
  finishOpenSideEffects(saved);
  return true;
}

// The work after the first view: scanned-spread detection, outline, bookmark
// panel and the resume toast. Each step acts only while the document it was
// started for is still current.
export async function finishOpenSideEffects(saved) {
  const doc = state.pdfDoc;
  if (!doc) return;
  const current = () => state.pdfDoc === doc;
  try {
    const preSpread = await detectPreSpread(doc);
    if (!current()) return;
    state.pdfPreSpread = preSpread;
    applySpreadLabel();
    if (preSpread && spreadMode()) {
      showToast(t('preSpreadDetected'), PRE_SPREAD_TOAST_MS);
      invalidateRenders();
      await computeBaseScale();
      await showPage(state.currentPage);
      if (!current()) return;
    }
    await buildOutline();
    if (!current()) return;
    renderBookmarkPanel();
    if (shouldToastResume(saved)) showToast(t('resumedPage', { page: state.currentPage }));
  } catch (err) {
    // Work for a document that has been replaced meanwhile fails against the
    // destroyed engine document; that is expected and not worth a warning.
    if (current()) console.warn('finishOpenSideEffects', err);
  }
}

// Reads a file in 16 MiB pieces through the host.
export function readPdfBytesChunked(path, sizeBytes) {
  return readInPieces(sizeBytes, (offset, len) => host.readPdfChunk(path, offset, len));
}

// The bytes of a file by path: through its local-file URL up to 64 MiB, in
// pieces through the host beyond that or when the fetch fails.
export async function loadPdfBytes(path, sizeBytes) {
  if (readMode(sizeBytes) === 'inline') {
    try {
      const res = await fetch(await host.localFileUrl(path));
      if (!res.ok) throw new Error(`fetch pdf failed: ${res.status}`);
      return new Uint8Array(await res.arrayBuffer());
    } catch (err) {
      console.warn('asset fetch failed, fallback to chunked read', err);
    }
  }
  return readPdfBytesChunked(path, sizeBytes);
}

// Opens a file by path (hosted mode). Reports every failure itself.
export async function openPath(path) {
  const ticket = nextTicket();
  const name = nameFromPath(path);
  try {
    const sizeBytes = await host.invoke('pdf_file_size', { path });
    if (!Number.isSafeInteger(sizeBytes) || sizeBytes < 0) throw new Error(`bad file size: ${sizeBytes}`);
    if (readMode(sizeBytes) === 'tooLarge') {
      toastTooLarge(sizeBytes);
      return;
    }
    if (readMode(sizeBytes) === 'chunked') {
      showToast(largeFileNotice(name, sizeBytes), LARGE_FILE_TOAST_MS);
    }
    const bytes = await loadPdfBytes(path, sizeBytes);
    if (superseded(ticket)) return;
    if (await openData(bytes, name, sizeBytes, ticket)) {
      state.docPath = path;
      finishOpenRecent(path, name, sizeBytes).catch((err) => console.warn('recent entry failed', err));
    }
  } catch (err) {
    console.error('open failed', err);
    showToast(t('openFailed', { name }));
    removeRecent(path);
  }
}

// Opens a browser file object (file input, browser drop).
export async function openFile(file) {
  if (!file) return;
  if (!isPdfFile(file)) {
    showToast(t('pdfOnly'));
    return;
  }
  // Refuse before reading a huge file into memory.
  if (file.size > MAX_BYTES) {
    toastTooLarge(file.size);
    return;
  }
  const ticket = nextTicket();
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (err) {
    // A file that vanished or lost its permission since it was chosen.
    console.error('file read failed', err);
    showToast(t('openFailed', { name: file.name }));
    return;
  }
  if (superseded(ticket)) return;
  await openData(bytes, file.name, file.size, ticket);
}

// The path a native dialog answered with, or null when it was cancelled.
function dialogPath(result) {
  if (typeof result === 'string') return result || null;
  const path = result?.path ?? (Array.isArray(result) ? result[0] : null);
  return typeof path === 'string' && path ? path : null;
}

// Asks for a PDF and opens it: the native dialog in hosted mode, the browser
// file picker otherwise or when the dialog fails.
export async function pickAndOpen() {
  if (IS_HOSTED) {
    let path;
    try {
      path = dialogPath(await host.pickPdf({ title: t('dialogOpenPdf') }));
    } catch (err) {
      console.warn('native dialog failed, fallback', err);
      $('fileInput').click();
      return;
    }
    if (path) await openPath(path);
    return;
  }
  $('fileInput').click();
}

// ---- launch queue ----

let launchReady = false;
const pendingLaunchPaths = [];

export function queueLaunchPath(path) {
  if (typeof path !== 'string' || !path) return;
  if (launchReady) openPath(path);
  else pendingLaunchPaths.push(path);
}

export async function flushPendingLaunchPaths() {
  launchReady = true;
  while (pendingLaunchPaths.length) await openPath(pendingLaunchPaths.shift());
}

// Start-up steps of opening: the path given at launch and those queued
// meanwhile (hosted), then the `file` query parameter (a debugging aid).
export async function startOpening() {
  if (IS_HOSTED) {
    try {
      queueLaunchPath(await host.invoke('take_launch_pdf'));
    } catch (err) {
      console.warn('launch pdf failed', err);
    }
    await flushPendingLaunchPaths();
  }
  const url = new URLSearchParams(location.search).get('file');
  if (!url) return;
  try {
    const body = new Uint8Array(await (await fetch(url)).arrayBuffer());
    await openData(body, nameFromUrl(url), body.byteLength);
  } catch (err) {
    console.warn('autoload failed', err);
  }
}

// ---- drops and the file input ----

function setDropMask(open) {
  $('dropMask').classList.toggle('closed', !open);
}

function onHostDrop(payload) {
  setDropMask(false);
  const paths = droppedPaths(payload);
  if (!paths.length) return;
  const path = firstPdfPath(paths);
  if (path) openPath(path);
  else showToast(t('pdfOnly'));
}

function listenBrowserDrops() {
  let depth = 0;
  const on = (type, fn) => window.addEventListener(type, (e) => { e.preventDefault(); fn(e); });
  on('dragenter', () => { depth += 1; setDropMask(true); });
  on('dragleave', () => {
    depth -= 1;
    if (depth <= 0) { depth = 0; setDropMask(false); }
  });
  on('dragover', () => {});
  on('drop', (e) => {
    depth = 0;
    setDropMask(false);
    openFile(e.dataTransfer?.files?.[0]);
  });
}

if (IS_HOSTED) {
  host.onHostEvent('open-pdf', queueLaunchPath);
  host.onHostEvent('drag-enter', () => setDropMask(true));
  host.onHostEvent('drag-leave', () => setDropMask(false));
  host.onHostEvent('drag-drop', onHostDrop);
} else {
  listenBrowserDrops();
}

$('fileInput')?.addEventListener('change', (e) => {
  const file = e.target.files?.[0];
  e.target.value = '';
  openFile(file);
});

// Every way of opening a document ends here: the open dialog and the browser
// file picker, drops, paths handed over at launch or by a second launch, and
// the `file` query parameter. A file up to the whole-read size is read into
// memory and handed to the engine; a larger one is read in ranges as the
// engine asks. The document becomes current at its remembered page; then
// "document-opened" lets the other subsystems do their follow-up work.
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { emit } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import * as host from '../core/host.js';
import { loadEngineDocument, prepareEngine, releaseDocument } from '../core/engine.js';
import { invalidateRenders } from '../view/render.js';
import { showDocument } from '../view/page-view.js';
import { setPreSpread } from '../view/layout.js';
import { loadPdfBytes, rangeSource, isRangeSource } from '../core/file-bytes.js';
import {
  MAX_BYTES, LARGE_FILE_TOAST_MS, readMode, sizeInMb, nameFromPath, nameFromUrl, makeDocId,
  largeFileNotice, restoreView, shouldToastResume, engineFailureKey, hostFailureKey, isPdfFile,
} from './open-rules.js';

const DOCUMENT_BUTTONS = ['btnOutline', 'btnJump', 'btnFind', 'btnZoomReset', 'btnBookmarks', 'btnOverview'];

// Opens are numbered as they are asked for. Once a later open has its bytes
// in hand, an earlier one still loading is dropped at its next step: the
// last document asked for wins, while a later request that is refused early
// (too large, missing) cancels nothing.
let lastTicket = 0;
let claimedTicket = 0;
const nextTicket = () => ++lastTicket;
const claim = (ticket) => { claimedTicket = Math.max(claimedTicket, ticket); };
const superseded = (ticket) => claimedTicket > ticket;

function toastTooLarge(bytes) {
  showToast(t('fileTooLarge', { mb: sizeInMb(bytes) }));
}

// Makes doc the current document; renders still running for the previous
// one come back empty. Returns what it replaced, which the caller releases
// once doc is shown, or brings back when doc cannot be shown.
function switchTo(doc, name, sizeBytes, path) {
  const previous = {
    doc: state.pdfDoc, docId: state.docId, name: state.docName, path: state.docPath,
    preSpread: state.pdfPreSpread, page: state.currentPage, zoom: state.userZoom,
  };
  invalidateRenders();
  state.pdfDoc = doc;
  state.docId = makeDocId(name, sizeBytes);
  state.docName = name;
  state.docPath = path;
  setPreSpread(false);
  $('docTitle').textContent = name;
  return previous;
}

// Puts the document that was current before a failed first view back on
// screen, where it was; without one, the reader is back to no document.
async function switchBack(previous) {
  invalidateRenders();
  state.pdfDoc = previous.doc;
  state.docId = previous.docId;
  state.docName = previous.name;
  state.docPath = previous.path;
  setPreSpread(previous.preSpread);
  $('docTitle').textContent = previous.name ?? '';
  if (!previous.doc) return;
  try {
    await showDocument(Math.min(previous.page, previous.doc.numPages), previous.zoom);
  } catch (err) {
    // It was on screen a moment ago; if it cannot be drawn now, its last
    // view stays up and the next open replaces it.
    console.warn('previous document not shown again', err);
  }
}

function showReader() {
  $('startScreen').classList.add('closed');
  $('topbar').classList.remove('hidden-doc');
  for (const id of DOCUMENT_BUTTONS) $(id).disabled = false;
}

// Goes back to no document: the start screen, as before the first open.
function closeDocument() {
  const doc = state.pdfDoc;
  const name = state.docName;
  switchBack({ doc: null, docId: null, name: null, path: null, preSpread: false });
  $('startScreen').classList.remove('closed');
  $('topbar').classList.add('hidden-doc');
  for (const id of DOCUMENT_BUTTONS) $(id).disabled = true;
  $('pageHost').replaceChildren();
  emit('document-closed', { name });
  releaseDocument(doc);
}

// A range-read document whose file can no longer be read (it shrank,
// vanished or was replaced): what waited for its bytes has failed, and the
// reader says why and closes it, as nothing more of it can be shown.
function onReadFailed(name) {
  return (doc, err) => {
    console.error('document read failed', name, err);
    if (state.pdfDoc !== doc) return; // its open reports it, or it was closed
    showToast(t(hostFailureKey(err.hostText), { name }));
    closeDocument();
  };
}

// Loads a document's source (bytes, or a range source) into the engine.
const loadSource = (source, name) => loadEngineDocument(
  isRangeSource(source) || source instanceof Uint8Array ? source : new Uint8Array(source),
  { askPassword: name, onReadFailed: onReadFailed(name) });

// Opens a document from its bytes in memory or its range source; true when
// the document is on screen, false after a failure message or when a later
// open took its place. `path` is the file's path when it was opened through
// the host; `parsed`, the engine document already being made from the
// source, if any.
export async function openData(source, name, sizeBytes, { ticket = nextTicket(), path = null, parsed = null } = {}) {
  if (sizeBytes > MAX_BYTES) {
    toastTooLarge(sizeBytes);
    return false;
  }
  claim(ticket);
  let doc;
  try {
    doc = await (parsed ?? loadSource(source, name));
    performance.mark('document-parsed', { detail: doc.numPages });
  } catch (err) {
    if (superseded(ticket)) return false;
    const key = engineFailureKey(err);
    // Declining the password leaves the reader as it was before the open.
    if (key === null) return false;
    if (key !== 'encryptedPdf') console.error('pdf load failed', err);
    showToast(t(key, { name }));
    // A file read in ranges that went missing loses its recent entry, as
    // one missing when it is read whole does.
    if (key === 'openFailed' && path) emit('open-failed', { path });
    return false;
  }
  if (superseded(ticket)) {
    releaseDocument(doc); // never shown: nothing else holds it
    return false;
  }
  const current = () => state.pdfDoc === doc && !superseded(ticket);
  // The document this one replaces is released once it is no longer wanted:
  // after this one is shown, or when a later open has taken over (unless
  // that open brought it back).
  const releasePrevious = () => {
    if (previous?.doc && previous.doc !== doc && previous.doc !== state.pdfDoc) releaseDocument(previous.doc);
  };
  let previous;
  let saved;
  try {
    previous = switchTo(doc, name, sizeBytes, path);
    // Read before the first show, which writes the new position.
    saved = store.progressOf(state.docId);
    const view = restoreView(saved, doc.numPages);
    // A re-fit (window resized meanwhile) may take over the first show; its
    // own show then puts the view up, so a show taken over is no failure.
    await showDocument(view.page, view.zoom);
    if (!current()) {
      releasePrevious();
      return false;
    }
    showReader();
    releasePrevious();
    // Lets benchmarks and tests see when a document's first view went up.
    performance.mark('document-shown', { detail: state.docId });
  } catch (err) {
    // A later open destroys this document under its first render; only a
    // failure of the document still wanted is the reader's concern.
    if (!current()) {
      releasePrevious();
      return false;
    }
    console.error('first view failed', err);
    showToast(t('corruptPdf'));
    // A document that cannot show its first page is not kept: the one
    // before it comes back, as for a file the engine refuses outright.
    releaseDocument(doc);
    await switchBack(previous);
    return false;
  }
  emit('document-opened', { doc, name, path, sizeBytes, saved });
  if (shouldToastResume(saved)) showToast(t('resumedPage', { page: state.currentPage }));
  return true;
}

// Reads a file by path: its size, how it is read, and (unless it is too
// large) a promise of its source: its bytes, read whole, or for a large one
// a range source, so a notice can show while they come.
async function readPath(path) {
  const sizeBytes = await host.pdfFileSize(path);
  if (!Number.isSafeInteger(sizeBytes) || sizeBytes < 0) throw new Error(`bad file size: ${sizeBytes}`);
  const mode = readMode(sizeBytes);
  if (mode === 'tooLarge') return { sizeBytes, mode, source: null };
  if (mode === 'chunked') return { sizeBytes, mode, source: Promise.resolve(rangeSource(path, sizeBytes)) };
  const source = loadPdfBytes(path, sizeBytes);
  // Lets benchmarks see when the bytes were in; a failure is reported by
  // the open that awaits them.
  source.then(() => performance.mark('document-bytes-read', { detail: sizeBytes }), () => {});
  return { sizeBytes, mode, source };
}

// The launch document, read and parsed while start-up loads the store and
// chooses the language: { path, file, parsed } until its open takes it.
let earlyRead = null;

function takeEarlyRead(path) {
  if (earlyRead?.path !== path) return null;
  const read = earlyRead;
  earlyRead = null;
  return read;
}

// Opens a file by path (hosted mode). Reports every failure itself.
export async function openPath(path) {
  const ticket = nextTicket();
  const name = nameFromPath(path);
  const early = takeEarlyRead(path);
  try {
    const { sizeBytes, mode, source: reading } = await (early?.file ?? readPath(path));
    if (mode === 'tooLarge') {
      toastTooLarge(sizeBytes);
      return;
    }
    if (mode === 'chunked') {
      showToast(largeFileNotice(name, sizeBytes), LARGE_FILE_TOAST_MS);
    }
    const source = await reading;
    if (superseded(ticket)) {
      early?.parsed.then((doc) => doc && releaseDocument(doc), () => {});
      return;
    }
    await openData(source, name, sizeBytes, { ticket, path, parsed: early?.parsed });
  } catch (err) {
    console.error('open failed', err);
    // A later document is on its way: this failure no longer concerns the
    // reader, though the file's recent entry still goes.
    const key = hostFailureKey(err);
    if (!superseded(ticket)) showToast(t(key, { name }));
    // A file that is there but holds no PDF keeps its recent entry, as one the
    // engine cannot read does.
    if (key === 'openFailed') emit('open-failed', { path });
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
  await openData(bytes, file.name, file.size, { ticket });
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
  // The engine's worker starts while the reader chooses.
  prepareEngine();
  if (host.isHosted) {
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

// Lets the start screen show once start-up knows that no document comes
// first; a document already up keeps it closed.
export function settleStartScreen() {
  if (!$('startScreen').classList.contains('closed')) document.body.classList.remove('start-pending');
}

// Once the reader's first view (a document or the start screen) is painted,
// tells the host, which drew the launch document natively until then.
export function announceFirstView() {
  if (!host.isHosted) return;
  requestAnimationFrame(() => requestAnimationFrame(() => {
    // Not fatal: the host drops its own view after a while anyway.
    host.firstViewShown().catch((err) => console.warn('first view not announced', err));
  }));
}

// ---- launch queue: paths handed over before start-up has finished wait here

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

let launchTaken = null;

// Asks the host for the path given at launch, once, and starts reading and
// parsing its document at once; showing it, and any message about it, waits
// for start-up's open step. Resolves to the path, or null.
export function takeLaunchPath() {
  if (!host.isHosted) return Promise.resolve(null);
  launchTaken ??= host.takeLaunchPdf().then((path) => {
    if (typeof path !== 'string' || !path) return null;
    prepareEngine();
    const file = readPath(path);
    const parsed = file.then(({ source }) => source).then((source) => source && loadSource(source, nameFromPath(path)));
    file.catch(() => {});
    parsed.catch(() => {}); // reported by the open that takes it
    earlyRead = { path, file, parsed };
    return path;
  }, (err) => {
    console.warn('launch pdf failed', err);
    return null;
  });
  return launchTaken;
}

// Start-up steps of opening: the path given at launch and those queued
// meanwhile (hosted), then the `file` query parameter (a debugging aid).
export async function startOpening() {
  if (host.isHosted) {
    // The launch path came first: paths handed over while the page was
    // starting wait behind it, so the last one launched stays open.
    const first = await takeLaunchPath();
    if (first) pendingLaunchPaths.unshift(first);
    // Nothing to open: the start screen is what the reader sees.
    if (!pendingLaunchPaths.length) settleStartScreen();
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

// Listens for paths handed over by later launches and registers the open
// actions (openPath serves the recent cards).
export function installOpen() {
  host.onHostEvent('open-pdf', queueLaunchPath);
  defineActions({ pickAndOpen, openPath });
}

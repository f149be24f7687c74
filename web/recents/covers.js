// Cover thumbnails of recent documents: capturing page 1 of an engine
// document as a small JPEG, and the background queue that fills in missing
// covers, one file at a time, each from an engine document of its own.
import { store } from '../core/store.js';
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import * as host from '../core/host.js';
import { documentSource } from '../core/file-bytes.js';
import { loadEngineDocument, releaseDocument } from '../core/engine.js';
import {
  THUMB_JPEG_Q, THUMB_LAZY_MAX_BYTES, thumbScale, withLearnt, recentList, isJpegDataUrl,
  wantsBackgroundCover,
} from './recent-rules.js';

// Returns page 1 of `doc` as a JPEG data URL at most 140 px wide, or null.
export async function captureThumbFromDoc(doc) {
  try {
    const page = await doc.getPage(1);
    const viewport = page.getViewport({ scale: thumbScale(page.getViewport({ scale: 1 }).width) });
    const canvas = document.createElement('canvas');
    canvas.width = Math.ceil(viewport.width);
    canvas.height = Math.ceil(viewport.height);
    await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
    page.cleanup();
    return canvas.toDataURL('image/jpeg', THUMB_JPEG_Q);
  } catch (err) {
    console.warn('thumb capture failed', err);
    return null;
  }
}

// ---- the background queue

const thumbQueue = [];       // paths waiting, first in first out
let thumbQueueBusy = false;
// Paths whose background load failed this run: tried once per run, so a
// broken file is not read again after every re-render of the grid.
const failedThisRun = new Set();
let onCoverApplied = () => {};

// Sets what runs after a background cover was stored (the grid's re-render).
export function setCoverListener(fn) {
  onCoverApplied = fn;
}

const entryFor = (path) => recentList(store.recents()).find((e) => e?.path === path);

// The reader's own work comes first: a background load starts only once
// nothing has been opened, shown, turned or zoomed for QUIET_MS, no turn
// runs, and the page is idle.
export const QUIET_MS = 1500;
const READER_EVENTS = ['document-opened', 'view-shown', 'turn-finished', 'layout-changed', 'zoom-changed'];
let lastActivity = 0;

const noteActivity = () => { lastActivity = performance.now(); };
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

async function quietMoment() {
  for (;;) {
    const wait = lastActivity + QUIET_MS - performance.now();
    if (wait > 0) await sleep(wait);
    else if (state.animating) await sleep(100);
    else break;
  }
  await new Promise((resolve) => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(resolve, { timeout: 1000 });
    else setTimeout(resolve, 0);
  });
}

// Starts the quiet period at start-up (a launch path may be opening) and
// renews it with every sign of reading.
export function installCoverQueue() {
  noteActivity();
  for (const name of READER_EVENTS) on(name, noteActivity);
}

// Queues a shown entry that lacks a cover, unless its file is known to be
// too large, its path already waits, or its load failed earlier this run.
export function queueRecentThumb(entry) {
  if (!host.isHosted || !entry?.path || isJpegDataUrl(entry.thumb)) return;
  if (!wantsBackgroundCover(entry) || failedThisRun.has(entry.path) || thumbQueue.includes(entry.path)) return;
  thumbQueue.push(entry.path);
  drainThumbQueue();
}

// Works the queue off, one load at a time; a second call while it runs
// returns at once (the running drain takes new paths in turn).
export async function drainThumbQueue() {
  if (thumbQueueBusy) return;
  thumbQueueBusy = true;
  try {
    while (thumbQueue.length) {
      await quietMoment();
      await loadRecentThumb(thumbQueue[0]);
      thumbQueue.shift();
    }
  } finally {
    thumbQueueBusy = false;
  }
}

// The entry's file size: the recorded one, else the host's answer, which is
// recorded in the entry so the host is asked once.
async function entrySize(path, entry) {
  if (Number.isSafeInteger(entry.size) && entry.size >= 0) return entry.size;
  const size = await host.pdfFileSize(path);
  if (!Number.isSafeInteger(size) || size < 0) throw new Error(`bad file size: ${size}`);
  const list = withLearnt(store.recents(), path, { size });
  if (list) store.setRecents(list);
  return size;
}

// Loads the cover of the recent entry for `path` from its file. The result
// goes to the entry found in the list at the end; a removed entry gets
// nothing. A failure leaves the entry as it was.
export async function loadRecentThumb(path) {
  const entry = entryFor(path);
  if (!host.isHosted || !entry || isJpegDataUrl(entry.thumb)) return;
  try {
    const size = await entrySize(path, entry);
    if (size > THUMB_LAZY_MAX_BYTES) return; // the card keeps its placeholder
    const doc = await loadEngineDocument(await documentSource(path, size));
    let thumb;
    try {
      thumb = await captureThumbFromDoc(doc);
    } finally {
      await releaseDocument(doc);
    }
    if (!thumb) throw new Error('no cover captured');
    const list = withLearnt(store.recents(), path, { thumb, size });
    if (!list) return;
    store.setRecents(list);
    onCoverApplied();
  } catch (err) {
    failedThisRun.add(path);
    console.warn('recent thumb load failed', path, err);
  }
}

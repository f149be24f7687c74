// In-page events: how one part of the reader tells the others that something
// happened. Commands are direct calls downward; news travels through here.
// The names form a closed list, so a misspelt name fails loudly.
import { runGuarded } from './guarded.js';

// Every event the page knows, with its payload.
export const EVENT_NAMES = Object.freeze([
  'document-opened', // {doc, name, path, sizeBytes, saved}: a document's first view is up
  'open-failed',     // {path}: opening a file by path failed
  'document-closed', // {name}: the current document could no longer be read and was closed
  'view-shown',      // {page}: a view was mounted without animation
  'turn-started',    // {page}: a page turn began towards the view of page
  'turn-finished',   // {page}: a page turn ended and its view is mounted
  'part-shown',      // {page, scale, top}: a part of page was mounted, drawn at scale from top (a fraction of the page's height)
  'page-text-shown', // {page, overlay, viewport, textDivs, texts}: a shown page's text layer is ready
  'page-text-cleared', // {}: every page text layer was taken down
  'page-links-shown', // {page}: a shown page's links (if it has any) lie over it
  'layout-changed',  // {part}: the view was fitted again (part: the part shown before, or null)
  'zoom-changed',    // {zoom}: the zoom level changed
  'locale-changed',  // {locale}: a language was applied and the bound texts rewritten
  'answer-awaited',  // {}: a dialog went up that waits for the user's answer
]);

const known = new Set(EVENT_NAMES);
const listeners = new Map();

function checkName(name) {
  if (!known.has(name)) throw new Error(`unknown page event: ${name}`);
}

// Subscribes fn(detail) to an event; returns the unsubscribe function.
export function on(name, fn) {
  checkName(name);
  if (!listeners.has(name)) listeners.set(name, new Set());
  listeners.get(name).add(fn);
  return () => listeners.get(name)?.delete(fn);
}

// Calls every listener of an event in subscription order. A listener's
// failure (thrown or rejected) is logged and never reaches the emitter or
// the other listeners.
export function emit(name, detail) {
  checkName(name);
  for (const fn of [...(listeners.get(name) ?? [])]) {
    runGuarded(fn, detail, (err) => console.error('page event listener failed', name, err));
  }
}

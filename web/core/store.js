// The persistent store: one JSON document in memory (`store.data`), loaded
// once at start-up and written back whole, 400 ms after the last change (and
// after the page turn running then), at
// once when the page is hidden, and before the window closes. Hosted, the
// host keeps it in data.json; in a plain browser it lives in local storage.
// Other modules reach the document only through the accessors below.
import { isHosted, loadData, saveData, onHostEvent } from './host.js';
import { state } from './state.js';
import {
  appendLangRequest, defaultData, importLegacy, isPlainObject, parseDocument, setMember,
} from './store-data.js';

export const STORE_KEY = 'tamsel:store';
// A stored text that could not be used whole is copied here before the next
// write replaces it, so a damaged document never silently costs bookmarks.
export const DAMAGED_KEY = 'tamsel:store:damaged';
export const SAVE_DELAY_MS = 400;

const NO_STORAGE = { length: 0, key: () => null, getItem: () => null };

function localStore() {
  try {
    return window.localStorage ?? null;
  } catch {
    // Storage switched off for this origin: browser mode then keeps nothing.
    return null;
  }
}

async function readText() {
  if (isHosted) return loadData();
  return localStore()?.getItem(STORE_KEY) ?? '';
}

async function writeText(text) {
  if (isHosted) {
    await saveData(text);
    return;
  }
  const storage = localStore();
  if (!storage) throw new Error('local storage unavailable');
  storage.setItem(STORE_KEY, text);
}

function keepAside(text) {
  try {
    localStore()?.setItem(DAMAGED_KEY, text);
  } catch (err) {
    console.warn('store keep-aside failed', err);
  }
}

// Whether writes may go out: not before the stored text has been read (they
// would replace it with the defaults), and not in a run whose read failed.
let writable = false;

export const store = {
  data: defaultData(),
  timer: null,

  // Loads, repairs and imports; the first step of start-up.
  async init() {
    let text;
    try {
      text = await readText();
    } catch (err) {
      // The stored text exists but could not be read: writing the defaults
      // over it would lose it, so this run keeps its changes in memory.
      console.error('store load failed', err);
      this.data = defaultData();
      this.migrate();
      return;
    }
    if (typeof text !== 'string') text = '';
    const { data, error, lost } = parseDocument(text);
    if (error) console.error('store load failed', error);
    if (lost.length) console.warn('store repaired', lost);
    if (error || lost.length) keepAside(text);
    this.data = data;
    writable = true;
    this.migrate();
  },

  // The one-time import of the legacy local-storage keys.
  migrate() {
    if (importLegacy(this.data, localStore() ?? NO_STORAGE)) this.save();
  },

  // Asks for a write 400 ms after the last request. One falling due while
  // a page turn runs waits another 400 ms, so that no turn shares its frames
  // with a write (hiding or closing the page still writes at once).
  save() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      if (state.animating) this.save();
      else this.flush();
    }, SAVE_DELAY_MS);
  },

  // Writes at once; never rejects (a failure is logged and the next write
  // carries the whole document again).
  async flush() {
    clearTimeout(this.timer);
    this.timer = null;
    if (!writable) return;
    try {
      await writeText(JSON.stringify(this.data));
    } catch (err) {
      console.error('store save failed', err);
    }
  },

  // ---- accessors

  // A copy of the progress entry of a document, or undefined.
  progressOf(docId) {
    const entry = Object.hasOwn(this.data.progress, docId) ? this.data.progress[docId] : undefined;
    return isPlainObject(entry) ? { ...entry } : undefined;
  },

  // The progress entry of a document, created empty when missing.
  progressEntry(docId) {
    let entry = this.data.progress[docId];
    if (!Object.hasOwn(this.data.progress, docId) || !isPlainObject(entry)) {
      entry = {};
      setMember(this.data.progress, docId, entry);
    }
    return entry;
  },

  // Records a document's page, zoom and time; nothing without a document.
  saveProgress(docId, page, zoom) {
    if (!docId) return;
    const entry = this.progressEntry(docId);
    entry.page = page;
    entry.zoom = zoom;
    entry.ts = Date.now();
    this.save();
  },

  // The stored bookmark list of a document as stored (possibly not an array).
  bookmarksOf(docId) {
    return this.progressOf(docId)?.bookmarks;
  },

  // Replaces a document's bookmark list.
  setBookmarks(docId, list) {
    this.progressEntry(docId).bookmarks = list;
    this.save();
  },

  // The recent list (the stored array itself; replace it with setRecents).
  recents() {
    return this.data.recents;
  },

  setRecents(list) {
    this.data.recents = list;
    this.save();
  },

  // A user setting, or undefined.
  setting(name) {
    return Object.hasOwn(this.data.settings, name) ? this.data.settings[name] : undefined;
  },

  setSetting(name, value) {
    setMember(this.data.settings, name, value);
    this.save();
  },

  // Appends a language-request record (at most 50 are kept).
  persistLangRequest(entry) {
    appendLangRequest(this.data, entry);
    this.save();
  },
};

// Writes at once when the page is left or hidden, and before the window
// closes (the host waits for the returned promise, briefly).
export function installStore() {
  window.addEventListener('pagehide', () => { store.flush(); });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') store.flush();
  });
  onHostEvent('close-requested', () => store.flush());
}

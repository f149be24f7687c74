// The persistent store: one JSON document in memory (`store.data`), loaded
// once at start-up and written back whole, 400 ms after the last change or at
// once when the page is hidden. Hosted, the host keeps it in data.json;
// in a plain browser it lives in local storage.
import { isHosted, invoke } from './host.js';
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
  if (isHosted) return invoke('load_data');
  return localStore()?.getItem(STORE_KEY) ?? '';
}

async function writeText(text) {
  if (isHosted) {
    await invoke('save_data', { content: text });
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

  // Asks for a write 400 ms after the last request.
  save() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => { this.flush(); }, SAVE_DELAY_MS);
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

  // The current document's progress entry, created empty when missing;
  // null without a document.
  docState() {
    const id = state.docId;
    if (!id) return null;
    let entry = this.data.progress[id];
    if (!isPlainObject(entry)) {
      entry = {};
      setMember(this.data.progress, id, entry);
    }
    return entry;
  },

  // Records the current page, zoom and time for the current document.
  saveProgress() {
    const entry = this.docState();
    if (!entry) return;
    entry.page = state.currentPage;
    entry.zoom = state.userZoom;
    entry.ts = Date.now();
    this.save();
  },

  // Appends a language-request record (at most 50 are kept).
  persistLangRequest(entry) {
    appendLangRequest(this.data, entry);
    this.save();
  },
};

export const docState = () => store.docState();
export const saveProgress = () => store.saveProgress();
export const persistLangRequest = (entry) => store.persistLangRequest(entry);

// Leaving or hiding the page writes at once instead of 400 ms later.
window.addEventListener('pagehide', () => { store.flush(); });
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') store.flush();
});

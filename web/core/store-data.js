// The reader's data document without any storage: parsing with repairs, the
// one-time import of the legacy local-storage keys, and the language-request
// list. Everything here works on plain values and a Storage-like object, so
// it runs without a window.

export const LEGACY_PROGRESS_PREFIX = 'tamsel:progress:';
export const LEGACY_RECENTS_KEY = 'tamsel:recents';
export const LANG_REQUEST_LIMIT = 50;

export const defaultData = () => ({ progress: {}, recents: [], settings: {} });

export const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Sets an own member even for names such as "__proto__", which plain
// assignment would turn into a prototype change (and so lose on write-back).
export function setMember(obj, key, value) {
  Object.defineProperty(obj, key, { value, writable: true, enumerable: true, configurable: true });
}

// Members that must have a given shape; anything else is carried unchanged.
const SHAPES = [
  ['progress', isPlainObject, () => ({})],
  ['recents', Array.isArray, () => []],
  ['settings', isPlainObject, () => ({})],
];

// Reads a stored text into a document. Returns { data, error, lost }:
// `error` when the text could not be used at all (the defaults stand),
// `lost` the names of members that held a value of the wrong shape and were
// replaced by their empty default.
export function parseDocument(text) {
  const data = defaultData();
  const lost = [];
  if (!text) return { data, error: null, lost };
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { data, error, lost };
  }
  if (!isPlainObject(parsed)) {
    return { data, error: new TypeError('stored data is not a JSON object'), lost };
  }
  for (const [key, value] of Object.entries(parsed)) setMember(data, key, value);
  for (const [key, ok, empty] of SHAPES) {
    if (ok(data[key])) continue;
    if (data[key] !== null && data[key] !== undefined) lost.push(key);
    data[key] = empty();
  }
  return { data, error: null, lost };
}

function storageKeys(storage) {
  const keys = [];
  for (let i = 0; i < storage.length; i += 1) keys.push(storage.key(i));
  return keys;
}

// The one-time import of legacy progress entries and the legacy recent list.
// Entries already in the document win; the legacy list is taken only while
// the document's list is empty. An item that does not parse ends the import
// quietly, keeping what was taken before it. Returns true when it ran.
export function importLegacy(data, storage) {
  if (data.migrated === true) return false;
  try {
    for (const key of storageKeys(storage)) {
      if (!key || !key.startsWith(LEGACY_PROGRESS_PREFIX)) continue;
      const id = key.slice(LEGACY_PROGRESS_PREFIX.length);
      if (Object.hasOwn(data.progress, id)) continue;
      const entry = JSON.parse(storage.getItem(key));
      // A legacy entry that is not an object would break the entry's users.
      if (isPlainObject(entry)) setMember(data.progress, id, entry);
    }
    const recents = storage.getItem(LEGACY_RECENTS_KEY);
    if (recents !== null && data.recents.length === 0) {
      const list = JSON.parse(recents);
      if (Array.isArray(list)) data.recents = list;
    }
  } catch {
    // A damaged legacy item ends the import; it is not tried again, and the
    // legacy keys stay in place untouched.
  }
  data.migrated = true;
  return true;
}

// Appends a language-request record, keeping the newest `limit` records.
export function appendLangRequest(data, entry, limit = LANG_REQUEST_LIMIT) {
  if (!Array.isArray(data.langRequests)) data.langRequests = [];
  data.langRequests.push(entry);
  if (data.langRequests.length > limit) {
    data.langRequests.splice(0, data.langRequests.length - limit);
  }
}

// Pure rules of the recent-documents list: adding, removing, applying a
// background cover, which entries the grid may show, and the cover's size.
// Lists are never changed in place; every rule returns a new list.

export const RECENT_LIMIT = 20;            // entries kept
export const RECENT_GRID_LIMIT = 12;       // cards shown
export const THUMB_MAX_W = 140;            // widest cover in pixels; smaller pages keep their size
export const THUMB_JPEG_Q = 0.72;          // JPEG quality of a cover
export const THUMB_LAZY_MAX_BYTES = 80 * 1048576; // largest file whose cover loads in the background

// Limits on what a card takes from data.json, which may have been edited by
// hand: longer texts are not shown at all.
export const MAX_PATH_CHARS = 4096;
export const MAX_NAME_CHARS = 1024;
export const MAX_THUMB_CHARS = 512 * 1024;

const JPEG_DATA_URL = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+={0,2}$/;

const isText = (v, max) => typeof v === 'string' && v.length > 0 && v.length <= max;
const isEntry = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Whether a stored cover may be used as an image source: a JPEG data URL.
export const isJpegDataUrl = (v) => typeof v === 'string' && v.length <= MAX_THUMB_CHARS && JPEG_DATA_URL.test(v);

// The stored list as an array (anything else counts as empty).
export const recentList = (stored) => (Array.isArray(stored) ? stored : []);

// The list after a successful open from `path`: a fresh entry at the front
// (size and cover, when not given, carried over from the path's old entry),
// the other entries in their order, at most RECENT_LIMIT. Paths compare as
// exact text, so letter case makes two entries.
export function withRecent(stored, { path, name, size, thumb }, now) {
  const list = recentList(stored);
  if (!path) return list;
  const old = list.find((e) => isEntry(e) && e.path === path);
  const entry = {
    path,
    name,
    ts: now,
    size: size ?? old?.size,
    thumb: thumb ?? old?.thumb,
  };
  const others = list.filter((e) => !(isEntry(e) && e.path === path));
  return [entry, ...others].slice(0, RECENT_LIMIT);
}

// The list without the entry for `path`.
export const withoutRecent = (stored, path) =>
  recentList(stored).filter((e) => !(isEntry(e) && e.path === path));

// The list with fields learnt in the background (a cover, the file's size)
// applied to the current entry for `path`; fields not given stay as they
// were. Null when there is no such entry any more.
export function withLearnt(stored, path, learnt) {
  const list = recentList(stored);
  const index = list.findIndex((e) => isEntry(e) && e.path === path);
  if (index < 0) return null;
  const given = Object.fromEntries(Object.entries(learnt).filter(([, v]) => v !== undefined));
  const updated = list.slice();
  updated[index] = { ...list[index], ...given };
  return updated;
}

// What a card may show of an entry: {path, name, thumb|null, size}, or null when the
// entry is unfit to show (a path or name that is missing, not text or too
// long, or a cover that is not text or too long). A cover that is text but
// not a JPEG data URL is not shown; the card gets the placeholder instead.
export function cardOf(entry) {
  if (!isEntry(entry)) return null;
  const { path, name, thumb, size } = entry;
  if (!isText(path, MAX_PATH_CHARS) || !isText(name, MAX_NAME_CHARS)) return null;
  if (thumb !== undefined && thumb !== null && (typeof thumb !== 'string' || thumb.length > MAX_THUMB_CHARS)) {
    return null;
  }
  return { path, name, thumb: isJpegDataUrl(thumb) ? thumb : null, size };
}

// The cards of the grid: the first RECENT_GRID_LIMIT entries fit to show.
export function gridCards(stored) {
  const cards = [];
  for (const entry of recentList(stored)) {
    const card = cardOf(entry);
    if (card) cards.push(card);
    if (cards.length === RECENT_GRID_LIMIT) break;
  }
  return cards;
}

// Whether a card's missing cover may be loaded in the background: not when
// its file is known to be over THUMB_LAZY_MAX_BYTES.
export function wantsBackgroundCover(entry) {
  const size = Number(entry?.size);
  return !(Number.isFinite(size) && size > THUMB_LAZY_MAX_BYTES);
}

// The scale of a cover for a page `width` units wide at scale 1: never
// enlarged, at most THUMB_MAX_W pixels wide.
export const thumbScale = (width) => Math.min(1, THUMB_MAX_W / width);

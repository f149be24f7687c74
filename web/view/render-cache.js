// The render cache: the most recently used rendered canvases, keyed by view.
// A Map keeps insertion order, so its first key is always the least recently
// used one; a hit moves the entry to the end.

export const CACHE_LIMIT = 7;

// Two scales closer than this are the same scale.
export const SCALE_EPSILON = 1e-6;

// Key of a single page: the page number itself.
export const pageKey = (num) => num;

// Key of a composed two-page spread: "s" and its first page.
export const spreadKey = (start) => `s${start}`;

// Key of a zone-zoom section: page, zone ("top", "middle", "bottom") and the
// section's scale with five decimals.
export const zoneKey = (num, zone, scale) => `pz${num}-${zone}-${scale.toFixed(5)}`;

export class RenderCache {
  constructor(limit = CACHE_LIMIT) {
    this.limit = limit;
    this.entries = new Map(); // key -> { canvas, scale }
  }

  // The canvas stored under key at this scale, made most recent; else null.
  lookup(key, scale) {
    const entry = this.entries.get(key);
    if (!entry || Math.abs(entry.scale - scale) >= SCALE_EPSILON) return null;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.canvas;
  }

  // Stores canvas under key as the most recent entry, then drops the least
  // recently used entries beyond the limit.
  store(key, canvas, scale) {
    this.entries.delete(key);
    this.entries.set(key, { canvas, scale });
    while (this.entries.size > this.limit) {
      this.entries.delete(this.entries.keys().next().value);
    }
  }

  has(key) { return this.entries.has(key); }
  keys() { return [...this.entries.keys()]; }
  get size() { return this.entries.size; }
  clear() { this.entries.clear(); }
}

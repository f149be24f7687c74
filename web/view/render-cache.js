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

// Key of a part-zoom section: page, part ("top", "middle", "bottom") and the
// section's scale with five decimals.
export const partKey = (num, part, scale) => `pz${num}-${part}-${scale.toFixed(5)}`;

export class RenderCache {
  // `release(canvas)` is told of every canvas the cache lets go of.
  constructor(limit = CACHE_LIMIT, release = () => {}) {
    this.limit = limit;
    this.release = release;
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
    const replaced = this.entries.get(key);
    this.entries.delete(key);
    this.entries.set(key, { canvas, scale });
    if (replaced && replaced.canvas !== canvas) this.release(replaced.canvas);
    while (this.entries.size > this.limit) {
      const oldest = this.entries.keys().next().value;
      const { canvas: dropped } = this.entries.get(oldest);
      this.entries.delete(oldest);
      this.release(dropped);
    }
  }

  has(key) { return this.entries.has(key); }
  keys() { return [...this.entries.keys()]; }
  get size() { return this.entries.size; }
  clear() {
    const dropped = [...this.entries.values()].map((e) => e.canvas);
    this.entries.clear();
    for (const canvas of dropped) this.release(canvas);
  }
}

// Prints how long the store takes to read and to serialise a large data
// document: 20 recent entries with cover thumbnails and 2000 progress entries
// with bookmarks. Every write sends the whole document, so this bounds the
// cost of one write on the page side.
import { parseDocument } from '../web/core/store-data.js';

const THUMB = `data:image/jpeg;base64,${'A'.repeat(12000)}`;
const doc = {
  progress: Object.fromEntries(Array.from({ length: 2000 }, (_, i) => [
    `book-${i}.pdf|${1000 + i}`,
    { page: i % 300 + 1, zoom: 1.25, ts: 1767225600000 + i, bookmarks: [3, 17, 42] },
  ])),
  recents: Array.from({ length: 20 }, (_, i) => ({ path: `/home/reader/books/book-${i}.pdf`, name: `book-${i}.pdf`, ts: i, size: 1e6 + i, thumb: THUMB })),
  settings: { turnStyle: 'curl', spread: true, locale: 'fr' },
  migrated: true,
};
const text = JSON.stringify(doc);

function time(label, fn, runs = 50) {
  fn();
  const start = process.hrtime.bigint();
  for (let i = 0; i < runs; i += 1) fn();
  const ms = Number(process.hrtime.bigint() - start) / 1e6 / runs;
  console.log(`${label}: ${ms.toFixed(2)} ms`);
}

console.log(`document: ${(text.length / 1024).toFixed(0)} KiB`);
time('load (parse + repair)', () => parseDocument(text));
time('serialise (one write)', () => JSON.stringify(doc));

// Pure rules of searching a document: the order pages are read in (from the
// page the search began on, round to the one before it), where a match falls
// among a page's text pieces, which match of the document a selected one is,
// and what the count says. No DOM and no engine here.

// The page (1-based) read at position k (0-based) of a search that began on
// page `start` of a document of n pages.
export function pageAt(k, start, n) {
  return ((start - 1 + k) % n) + 1;
}

// The reading position (0-based) of page p in that order.
export function positionOf(p, start, n) {
  return (((p - start) % n) + n) % n;
}

// Where the match at [pos, pos + len) of a page's text falls among the
// page's text pieces (`texts`, one after the other; the controller's
// positions count no line breaks between them). Returns [{index, start,
// end}]: piece index and the character range within the piece.
export function matchPieces(texts, pos, len) {
  const out = [];
  const end = pos + len;
  let at = 0;
  for (let i = 0; i < texts.length && at < end; i++) {
    const textLen = texts[i]?.length ?? 0;
    const from = Math.max(pos, at) - at;
    const to = Math.min(end, at + textLen) - at;
    if (to > from) out.push({ index: i, start: from, end: to });
    at += textLen;
  }
  return out;
}

// The 1-based number of a selected match among all matches of the document
// in page order, or 0 when pages before it are not read yet. `counts[p]` is
// the number of matches on page p, undefined while p is unread.
export function matchOrdinal(counts, page, matchIdx) {
  let n = 0;
  for (let p = 1; p < page; p++) {
    if (counts[p] === undefined) return 0;
    n += counts[p];
  }
  return n + matchIdx + 1;
}

// What the count shows: {key, params} of its message, or null for nothing.
// `read` pages of `numPages` have been read; `total` matches found so far;
// `current` is the selected match's number (0: none or not known yet);
// `anyText` whether a page read so far had text.
export function countMessage({ query, read, numPages, total, current, anyText }) {
  if (!query) return null;
  const done = read >= numPages;
  if (done && !anyText) return { key: 'findNoText', params: {} };
  if (!done) {
    if (current && total) return { key: 'findCountReading', params: { current, total, pct: Math.floor((100 * read) / numPages) } };
    return { key: 'findProgress', params: { total, pct: Math.floor((100 * read) / numPages) } };
  }
  if (!total) return { key: 'findNone', params: {} };
  return { key: 'findCount', params: { current: current || 1, total } };
}

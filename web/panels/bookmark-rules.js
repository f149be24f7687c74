// Pure rules of bookmarks: which stored entries count, marking and
// unmarking a page, and where ribbons sit in a view. No DOM here.

// The usable bookmarks of a stored list: whole page numbers of a document of
// numPages pages, ascending, without repeats. Anything else in the stored
// data (text, fractions, pages past the end, a list that is no list) is left
// out, not repaired.
export function usableBookmarks(stored, numPages) {
  if (!Array.isArray(stored)) return [];
  const pages = stored.filter((p) => Number.isInteger(p) && p >= 1 && p <= numPages);
  return [...new Set(pages)].sort((a, b) => a - b);
}

// The list with `page` marked, or unmarked when it already was; returns
// {list, added}.
export function toggledBookmarks(list, page) {
  if (list.includes(page)) return { list: list.filter((p) => p !== page), added: false };
  return { list: [...list, page].sort((a, b) => a - b), added: true };
}

// Right offsets of ribbons in a two-page view: near the left page's top
// right corner, and at the right page's. A one-page view keeps the style
// sheet's offset (null).
export function ribbonOffset(index, pagesInView) {
  if (pagesInView !== 2) return null;
  return index === 0 ? '53.5%' : '3.5%';
}

// Pure rule of the jump box: which typed text is a page to go to.

// The page that `text` names in a document of numPages pages, or null:
// only plain decimal digits of a page from 1 to numPages count, so an empty
// field, zero, a negative, a fraction, an exponent or anything not a number
// is refused.
export function jumpTarget(text, numPages) {
  const s = String(text ?? '').trim();
  if (!/^\d+$/.test(s)) return null;
  const page = Number(s);
  return page >= 1 && page <= numPages ? page : null;
}

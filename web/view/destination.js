// Where a destination of the document leads: the 1-based page of a named or
// explicit destination, shared by the outline and the document's links.
import { state } from '../core/state.js';

// The page reference of a resolved destination, or null when it has none:
// a destination is a list whose first element names the page (an object
// reference, or a page index as a number).
export function destinationRef(dest) {
  return Array.isArray(dest) && (dest[0] || dest[0] === 0) ? dest[0] : null;
}

// The page `dest` (a name or an explicit destination) leads to, or null:
// a destination without a page, or any engine error, gives null.
export async function destinationPage(dest, doc = state.pdfDoc) {
  try {
    let resolved = dest;
    if (typeof resolved === 'string') resolved = await doc.getDestination(resolved);
    const ref = destinationRef(resolved);
    if (ref === null) return null;
    const page = Number.isInteger(ref) ? ref + 1 : (await doc.getPageIndex(ref)) + 1;
    return Number.isInteger(page) && page >= 1 && page <= doc.numPages ? page : null;
  } catch (err) {
    console.warn('destination unresolved', err);
    return null;
  }
}

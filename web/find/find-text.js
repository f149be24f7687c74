// Reading a document's page texts for searching: from the page the search
// began on round to the one before it, several pages in flight at once so
// that the engine's worker never waits for the page between two requests,
// no new request while a turn runs. A page's text is held here only until
// the find controller takes it: the controller keeps every page's text for
// the document, so a new query reads nothing again.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { readTextContent } from '../view/page-text.js';
import { pageAt } from './find-rules.js';

// Pages asked of the engine at once: enough to keep its worker busy while
// the answers travel back, few enough that a render asked meanwhile waits
// behind only a handful of pages.
const IN_FLIGHT = 3;

// The options the engine's find controller reads text with.
const TEXT_OPTIONS = Object.freeze({ disableNormalization: true });

export class SearchCancelled extends Error {
  constructor() {
    super('search cancelled');
    this.name = 'SearchCancelled';
  }
}

// Resolves once no turn runs.
function turnsDone() {
  if (!state.animating) return Promise.resolve();
  return new Promise((resolve) => {
    const off = on('turn-finished', () => { off(); resolve(); });
  });
}

async function readPage(doc, num) {
  const page = await doc.getPage(num);
  const content = await readTextContent(page, TEXT_OPTIONS);
  const items = [];
  for (const item of content.items) {
    if (item.str !== undefined) items.push({ str: item.str, hasEOL: !!item.hasEOL });
  }
  return { items };
}

// A reading of `doc` from page `start`: text(num) gives a page's content
// (reading it at once if it is not on its way yet) and lets it go; cancel()
// stops asking the engine for more, and every later text() rejects with
// SearchCancelled.
export function startTextReading(doc, start) {
  const n = doc.numPages;
  // Page number -> promise of {items}, each item {str, hasEOL}: as much as
  // the controller uses.
  const pages = new Map();
  const taken = new Set();
  let cancelled = false;
  let next = 0; // the next reading position the pump asks for

  const request = (num) => {
    let p = pages.get(num);
    if (!p && !taken.has(num)) {
      p = readPage(doc, num);
      pages.set(num, p);
    }
    return p ?? null;
  };

  // One lane of the pump: takes the next unread position, reads it, and
  // goes on; IN_FLIGHT lanes run side by side.
  const lane = async () => {
    while (!cancelled && next < n) {
      if (state.animating) await turnsDone();
      if (cancelled || state.pdfDoc !== doc) return;
      const num = pageAt(next, start, n);
      next += 1;
      // A page that fails to read is the controller's to report.
      await request(num)?.catch(() => {});
    }
  };
  for (let i = 0; i < IN_FLIGHT; i++) {
    lane().catch((err) => console.error('find: reading text failed', err));
  }

  return {
    async text(num) {
      if (!pages.has(num) && state.animating) await turnsDone();
      if (cancelled || state.pdfDoc !== doc) throw new SearchCancelled();
      taken.delete(num);
      const promise = request(num);
      pages.delete(num);
      taken.add(num);
      const content = await promise;
      if (cancelled) throw new SearchCancelled();
      return content;
    },
    cancel() {
      cancelled = true;
    },
  };
}

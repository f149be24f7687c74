// Reading a document's page texts for searching: from the page the search
// began on round to the one before it, several pages in flight at once so
// that an engine worker never waits for the page between two requests, no
// new request while a turn runs. The first pages come from the reader's own
// engine document, whose worker has the shown pages' fonts at hand, between
// the reader's own renders; the rest from an engine document of the
// search's own, loaded from the same bytes once the first pages are read,
// with a worker of its own. It is ended as soon as every page is read or the reading is
// cancelled, which frees what the engine keeps of every page it has read. A page's text is held here only
// until the find controller takes it: the controller keeps every page's text
// for the document, so a new query reads nothing again.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { loadSecondDocument, releaseDocument } from '../core/engine.js';
import { readTextContent, keepPageText, TEXT_OPTIONS } from '../view/page-text.js';
import { readerRendersRunning } from '../view/render.js';
import { pageAt } from './find-rules.js';

// Pages asked of one engine worker at once: enough to keep it busy while
// the answers travel back, few enough that a render asked of the reader's
// meanwhile waits behind only a handful of pages.
const IN_FLIGHT = 3;

// Engine documents (each with its worker) of the search's own. One: two
// reading side by side took longer than one alone on a busy two-core
// machine (bench/find-text-read.js).
const SEARCH_DOCUMENTS = 1;
// Pages read from the reader's document before the search's own is loaded:
// a match among the next pages comes from the reader's worker, warm and with
// their fonts at hand, with no document loading beside it; a new worker's
// first pages were slow (bench/find.js from page 500).
const READER_PAGES = 20;
// How often a lane on the reader's document looks whether the reader's own
// renders are done.
const RENDER_POLL_MS = 16;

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

// Resolves once the reader's worker draws none of the reader's views (a
// page turned to for a match among them).
async function rendersDone() {
  while (readerRendersRunning() > 0) {
    await new Promise((resolve) => { setTimeout(resolve, RENDER_POLL_MS); });
  }
}

// A page's text as the find controller reads it ({items}, each {str,
// hasEOL}), and in `full` as its text layer is made of, to keep for the
// layer when the page is shown next.
async function readPage(doc, num) {
  const page = await doc.getPage(num);
  const full = await readTextContent(page, TEXT_OPTIONS);
  const items = [];
  for (const item of full.items) {
    if (item.str !== undefined) items.push({ str: item.str, hasEOL: !!item.hasEOL });
  }
  return { items, full };
}

// Engine documents of the search's own, of the same file as `doc`:
// resolves to [{doc, release}], empty when they do not load (a protected
// document, whose pages are then all read from the reader's).
async function openSearchDocuments(doc, count) {
  if (!count) return [];
  const docs = await Promise.allSettled(Array.from({ length: count }, () => loadSecondDocument(doc)));
  const loaded = docs.filter((d) => d.status === 'fulfilled').map((d) => d.value);
  const failed = docs.find((d) => d.status === 'rejected');
  if (failed) console.warn('find: the search reads the reader\'s document only', failed.reason);
  return loaded.map((own) => ({ doc: own, release: () => releaseDocument(own) }));
}

// A reading of `doc` from page `start`: text(num) gives a page's content
// (reading it at once if it is not on its way yet) and lets it go; cancel()
// stops asking the engine for more, ends the search's own documents, and
// every later text() rejects with SearchCancelled.
export function startTextReading(doc, start) {
  const n = doc.numPages;
  // Page number -> promise of {items}, each item {str, hasEOL}: as much as
  // the controller uses.
  const pages = new Map();
  const taken = new Set();
  let cancelled = false;
  let next = 0; // the next reading position the lanes ask for
  let helpers = []; // the search's own documents once loaded: [{doc, release}]
  let lanesLeft = 0; // lanes of the search's documents still running
  const reading = new Set(); // reads under way

  const release = () => {
    const ending = helpers;
    helpers = [];
    for (const helper of ending) helper.release();
  };

  // Pages asked outside the lanes go to the first of the search's
  // documents once there are any.
  const request = (num, from = helpers[0]?.doc ?? doc) => {
    let p = pages.get(num);
    if (!p && !taken.has(num)) {
      p = readPage(from, num);
      pages.set(num, p);
      reading.add(p);
      p.catch(() => {}).finally(() => reading.delete(p));
    }
    return p ?? null;
  };

  // One lane: takes the next unread position, reads it from `from`, and
  // goes on while `goOn()`; IN_FLIGHT lanes per engine document run side by
  // side.
  const lane = async (from, goOn) => {
    while (!cancelled && next < n && goOn()) {
      if (state.animating) await turnsDone();
      if (from === doc) await rendersDone();
      if (cancelled || state.pdfDoc !== doc || !goOn()) return;
      const num = pageAt(next, start, n);
      next += 1;
      if (next === READER_PAGES) openHelpers();
      // A page that fails to read is the controller's to report.
      await request(num, from)?.catch(() => {});
    }
  };
  const failed = (err) => console.error('find: reading text failed', err);

  // The search's own document, loaded once the first pages are asked for.
  const openHelpers = () => openSearchDocuments(doc, SEARCH_DOCUMENTS).then((loaded) => {
    helpers = loaded;
    if (cancelled || next >= n) {
      release();
      return;
    }
    for (const helper of loaded) {
      for (let i = 0; i < IN_FLIGHT; i++) {
        lanesLeft += 1;
        lane(helper.doc, () => helpers.length > 0).catch(failed).finally(() => {
          lanesLeft -= 1;
          // Every page asked for: once read, what the engine keeps of
          // them goes.
          if (lanesLeft === 0) Promise.allSettled([...reading]).then(release);
        });
      }
    }
  }, failed);
  // The reader's document reads, between its own renders, until the
  // search's own takes over.
  for (let i = 0; i < IN_FLIGHT; i++) lane(doc, () => helpers.length === 0).catch(failed);

  return {
    async text(num) {
      if (!pages.has(num) && state.animating) await turnsDone();
      if (cancelled || state.pdfDoc !== doc) throw new SearchCancelled();
      taken.delete(num);
      const promise = request(num);
      pages.delete(num);
      taken.add(num);
      const { items, full } = await promise;
      if (cancelled) throw new SearchCancelled();
      // The page the controller reads now is the one a match turns to.
      keepPageText(doc, num, full);
      return { items };
    },
    cancel() {
      cancelled = true;
      release();
    },
  };
}

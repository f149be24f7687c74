// Pure rules of a document's links: what a link leads to, which web and mail
// addresses may leave the reader, and the back/forward history of the places
// links led from. No DOM and no engine here.

// At most this many places are remembered per open document.
export const HISTORY_LIMIT = 50;

// The engine's named actions that move within the document.
const NAMED_ACTIONS = new Set(['NextPage', 'PrevPage', 'FirstPage', 'LastPage', 'GoBack', 'GoForward']);

// Whether `url` may be handed to the desktop: http or https with a host, or
// mailto; nothing with white space, control or non-ASCII characters or a
// backslash, which parsers read differently.
export function webLinkAllowed(url) {
  if (typeof url !== 'string' || url.length > 4096) return false;
  for (let i = 0; i < url.length; i++) {
    const c = url.charCodeAt(i);
    if (c <= 0x20 || c >= 0x7f || c === 0x5c) return false;
  }
  if (/^mailto:./i.test(url)) return true;
  return /^https?:\/\/[^/?#]+/i.test(url);
}

// What a link annotation of the engine leads to: {kind: 'web', url},
// {kind: 'dest', dest}, {kind: 'named', action}, or {kind: 'none'} for
// everything that does nothing (files, launches, scripts, unknown kinds,
// web addresses that are not allowed). null for annotations that are not
// links.
export function linkTarget(annot) {
  if (!annot || annot.subtype !== 'Link') return null;
  const raw = annot.unsafeUrl ?? annot.url;
  if (typeof raw === 'string' && raw !== '') {
    return webLinkAllowed(raw) ? { kind: 'web', url: raw } : { kind: 'none' };
  }
  if ((typeof annot.dest === 'string' && annot.dest) || (Array.isArray(annot.dest) && annot.dest.length)) {
    return { kind: 'dest', dest: annot.dest };
  }
  if (NAMED_ACTIONS.has(annot.action)) return { kind: 'named', action: annot.action };
  return { kind: 'none' };
}

// The page a named action leads to from `page` of a document of n pages, or
// null for GoBack/GoForward (the history's) and pages outside it.
export function namedActionPage(action, page, n) {
  const target = { NextPage: page + 1, PrevPage: page - 1, FirstPage: 1, LastPage: n }[action];
  return target >= 1 && target <= n ? target : null;
}

// ---- history: {back: [places], forward: [places]}, newest last

export const emptyHistory = () => ({ back: [], forward: [] });

// Following a link from `place`: it goes on the back list, the forward list
// is dropped, and the oldest places go beyond the limit.
export function historyLeave(h, place) {
  const back = [...h.back, place];
  return { back: back.slice(Math.max(0, back.length - HISTORY_LIMIT)), forward: [] };
}

// A step back (dir -1) or forward (1) from `current`: {history, place}, or
// null when there is nowhere to go.
export function historyStep(h, dir, current) {
  const from = dir < 0 ? h.back : h.forward;
  if (!from.length) return null;
  const place = from[from.length - 1];
  const rest = from.slice(0, -1);
  const to = [...(dir < 0 ? h.forward : h.back), current];
  const kept = to.slice(Math.max(0, to.length + rest.length - HISTORY_LIMIT));
  return {
    history: dir < 0 ? { back: rest, forward: kept } : { back: kept, forward: rest },
    place,
  };
}

// Recent documents (hosted mode): every successful open from a path puts the
// document at the front of the stored list with a fresh cover; the start
// screen shows the list as a grid of cards, and a card opens its document
// again. A browser has no paths, so there the grid stays hidden.
import { store } from '../core/store.js';
import { on } from '../core/events.js';
import { $, el, setClosed } from '../core/dom.js';
import { runAction } from '../core/actions.js';
import { isHosted } from '../core/host.js';
import { recentList, gridCards, withRecent, withoutRecent } from './recent-rules.js';
import { captureThumbFromDoc, installCoverQueue, queueRecentThumb, setCoverListener } from './covers.js';

function card({ path, name, thumb }) {
  const button = el('button', 'recent-card');
  button.type = 'button';
  button.title = path;
  if (thumb) {
    const img = el('img', 'recent-thumb');
    img.alt = '';
    img.loading = 'lazy';
    img.src = thumb;
    button.append(img);
  } else {
    button.append(el('div', 'recent-thumb recent-thumb-placeholder', 'PDF'));
  }
  const label = el('span', 'recent-name', name);
  // A file name keeps its own direction inside a right-to-left page.
  label.dir = 'auto';
  button.append(label);
  button.addEventListener('click', () => runAction('openPath', path));
  return button;
}

// Rebuilds the recent grid from the store; cards without a cover queue it.
export function renderRecents() {
  if (!isHosted) return;
  const box = $('recentBox');
  const grid = $('recentList');
  if (!box || !grid) return;
  const cards = gridCards(store.recents());
  setClosed(box, cards.length === 0);
  grid.className = 'recent-grid';
  grid.replaceChildren(...cards.map(card));
  for (const shown of cards) {
    if (!shown.thumb) queueRecentThumb(shown);
  }
}

// Puts a document at the front of the list; without a cover or size, the
// entry keeps the ones it had.
export function addRecent(path, name, sizeBytes, thumb) {
  if (!path) return;
  store.setRecents(withRecent(store.recents(), { path, name, size: sizeBytes ?? undefined, thumb: thumb ?? undefined }, Date.now()));
  store.flush();
  renderRecents();
}

// Removes a document from the list after it failed to open; its progress
// entry stays.
export function removeRecent(path) {
  const list = recentList(store.recents());
  const kept = withoutRecent(list, path);
  if (kept.length === list.length) return;
  store.setRecents(kept);
  renderRecents();
}

// Records a successful open from a path, with a cover of the open document.
export async function finishOpenRecent(path, name, sizeBytes, doc) {
  let thumb = null;
  try {
    thumb = doc ? await captureThumbFromDoc(doc) : null;
  } catch (err) {
    console.warn('finishOpenRecent', err);
  }
  addRecent(path, name, sizeBytes, thumb);
}

export function installRecents() {
  installCoverQueue();
  setCoverListener(renderRecents);
  on('document-opened', ({ doc, path, name, sizeBytes }) => {
    if (path) return finishOpenRecent(path, name, sizeBytes, doc);
    return undefined;
  });
  on('open-failed', ({ path }) => removeRecent(path));
  on('locale-changed', renderRecents);
}

// Recent documents. For now nothing is recorded and the start screen shows no
// recent grid; the recent-documents work fills these in.
import { on } from '../core/events.js';

// Rebuilds the recent grid from the store.
export function renderRecents() {}

// Records a successful open from a path, with a fresh thumbnail.
export async function finishOpenRecent(_path, _name, _sizeBytes) {}

// Removes a document from the list after it failed to open.
export function removeRecent(_path) {}

export function installRecents() {
  on('document-opened', ({ path, name, sizeBytes }) => {
    if (path) return finishOpenRecent(path, name, sizeBytes);
    return undefined;
  });
  on('open-failed', ({ path }) => removeRecent(path));
  on('locale-changed', renderRecents);
}

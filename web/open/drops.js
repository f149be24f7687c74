// Files dropped on the window and chosen in the browser's file input. In the
// host the window reports drops with their paths; in a plain browser the
// page's own drag events carry the file.
import * as host from '../core/host.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { t } from '../core/i18n.js';
import { prepareEngine } from '../core/engine.js';
import { droppedPaths, firstPdfPath } from './open-rules.js';
import { openFile, openPath } from './open.js';

function setDropMask(open) {
  $('dropMask')?.classList.toggle('closed', !open);
  // A file held over the window: the engine's worker starts before it lands.
  if (open) prepareEngine();
}

function onHostDrop(payload) {
  setDropMask(false);
  const paths = droppedPaths(payload);
  if (!paths.length) return;
  const path = firstPdfPath(paths);
  if (path) openPath(path);
  else showToast(t('pdfOnly'));
}

function listenBrowserDrops() {
  let depth = 0;
  const on = (type, fn) => window.addEventListener(type, (e) => { e.preventDefault(); fn(e); });
  on('dragenter', () => { depth += 1; setDropMask(true); });
  on('dragleave', () => {
    depth -= 1;
    if (depth <= 0) { depth = 0; setDropMask(false); }
  });
  on('dragover', () => {});
  on('drop', (e) => {
    depth = 0;
    setDropMask(false);
    openFile(e.dataTransfer?.files?.[0]);
  });
}

export function installDrops() {
  if (host.isHosted) {
    host.onHostEvent('drag-enter', () => setDropMask(true));
    host.onHostEvent('drag-leave', () => setDropMask(false));
    host.onHostEvent('drag-drop', onHostDrop);
  } else {
    listenBrowserDrops();
  }
  $('fileInput')?.addEventListener('change', (e) => {
    const file = e.target.files?.[0];
    e.target.value = '';
    openFile(file);
  });
}

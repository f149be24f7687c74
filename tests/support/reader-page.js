// Helpers for page tests that open documents in the reader (browser mode):
// hand bytes to the reader as a file, read its state and the toasts it shows.

// Starts recording every text the toast shows, in order.
export function recordToasts(page) {
  return page.evaluate(() => {
    window.__toasts = [];
    const toast = document.getElementById('toast');
    new MutationObserver(() => {
      if (!toast.classList.contains('fade-out')) window.__toasts.push(toast.textContent);
    }).observe(toast, { childList: true, characterData: true, subtree: true, attributes: true });
  });
}

// Distinct toast texts shown since recordToasts, in order.
export const toasts = (page) => page.evaluate(() => [...new Set(window.__toasts)]);

// Opens bytes as a browser file through the reader's openFile and waits for
// the open to end (shown or refused).
export function openBytes(page, name, bytes, type = 'application/pdf') {
  return page.evaluate(async ({ name, base64, type }) => {
    const bin = atob(base64);
    const data = Uint8Array.from(bin, (c) => c.charCodeAt(0));
    const { openFile } = await import('./open/open.js');
    await openFile(new File([data], name, { type }));
  }, { name, base64: Buffer.from(bytes).toString('base64'), type });
}

// The reader's document state, without the engine object.
export function readerState(page) {
  return page.evaluate(async () => {
    const { state } = await import('./core/state.js');
    const { renderCache } = await import('./view/render.js');
    const host = document.getElementById('pageHost');
    const base = host.querySelector('canvas.base');
    return {
      docId: state.docId,
      numPages: state.pdfDoc?.numPages ?? 0,
      currentPage: state.currentPage,
      userZoom: state.userZoom,
      baseScale: state.baseScale,
      renderSeq: state.renderSeq,
      cacheKeys: renderCache.keys(),
      title: document.getElementById('docTitle').textContent,
      startClosed: document.getElementById('startScreen').classList.contains('closed'),
      canvas: base && {
        width: base.width, height: base.height,
        cssWidth: base.style.width, cssHeight: base.style.height,
        count: host.querySelectorAll('canvas').length,
      },
    };
  });
}

// Waits until n documents have had their first view shown.
export function waitShown(page, n = 1) {
  return page.waitForFunction((k) => performance.getEntriesByName('document-shown').length >= k, n, { timeout: 20000 });
}

// The page's only door to the native host. In hosted mode the host injects
// the bridge object window.__DRIFTLEAF__ before any module runs; in browser
// mode it is absent, `isHosted` is false and every host-only function
// rejects with HOST_UNAVAILABLE.
//
// Contract of every call: it resolves with the host's JSON result (an
// ArrayBuffer for readPdfChunk) or rejects with the host's error text, a
// plain string such as "file not found", "not a pdf file", "bad chunk length"
// or "<system message> (os error N)". No call is left pending.
//
// URL schemes: the page itself is served from driftleaf://localhost/ (the
// asset table); a file the user handed over this run (launch argument, later
// launch, open dialog, drop) can be fetched from localFileUrl(path), i.e.
// driftleaf-file://localhost/<encodeURIComponent(path)>. Any other path
// answers with an error status (403 not handed over, 404 "file not found",
// 415 "not a pdf file"), so fall back to readPdfChunk.

const bridge = typeof window !== 'undefined' ? window.__DRIFTLEAF__ : undefined;

export const isHosted = Boolean(bridge && typeof bridge.invoke === 'function');

export const HOST_UNAVAILABLE = 'host bridge not available (browser mode)';
export const LOCAL_FILE_ORIGIN = 'driftleaf-file://localhost';

function call(cmd, args) {
  if (!isHosted) return Promise.reject(HOST_UNAVAILABLE);
  return bridge.invoke(cmd, args === undefined ? {} : args);
}

// Subscribes fn(payload) to a host event; returns the unsubscribe function.
// Events: "open-pdf" (payload: a path), "drag-enter" ({paths: [], position}),
// "drag-leave" (null), "drag-drop" ({paths: [...], position: {x, y}}),
// "close-requested" (null: the window is about to close; a listener may
// return a promise, which the host waits for briefly before closing),
// "mail-failed" (null: the desktop could not open a mail link the page
// navigated to).
// In browser mode nothing is ever delivered.
export function onHostEvent(name, fn) {
  if (!isHosted) return () => {};
  return bridge.listen(name, fn);
}

// ---- the six host commands

export const loadData = () => call('load_data');
export const saveData = (content) => call('save_data', { content });
export const takeLaunchPdf = () => call('take_launch_pdf');
export const pdfFileSize = (path) => call('pdf_file_size', { path });
export const readPdfBytes = (path) => call('read_pdf_bytes', { path });
// Resolves with an ArrayBuffer of at most `len` bytes (0 at or past the end).
export const readPdfChunk = (path, offset, len) => call('read_pdf_chunk', { path, offset, len });

// Whether the bridge reads into the page's own buffers (readPdfPiece).
export const readsIntoBuffers = isHosted && typeof bridge.readPdfPiece === 'function';
// Reads up to `len` bytes of a PDF from `offset` into the start of `buffer`
// (an ArrayBuffer, pinned from then on: it cannot be handed to a worker),
// off the page's thread; resolves with the count read (0 at the end of the
// file), rejects with read_pdf_chunk's error texts.
export function readPdfPiece(path, offset, len, buffer) {
  if (!readsIntoBuffers) return Promise.reject(HOST_UNAVAILABLE);
  return bridge.readPdfPiece(path, offset, len, buffer);
}

// ---- local files

export function localFileUrl(path) {
  return `${LOCAL_FILE_ORIGIN}/${encodeURIComponent(String(path))}`;
}

// ---- native open dialog and URL opener

// Resolves with the chosen path, or null when cancelled. The chosen file is
// readable through localFileUrl afterwards.
export function pickPdf({ title = 'Open PDF', filters = [{ name: 'PDF', extensions: ['pdf'] }] } = {}) {
  return call('dialog:open', { title, filters, multiple: false, directory: false });
}

// Opens a URL in the default browser; only https URLs on the tip service's
// host are admitted, anything else rejects. (mailto: links are opened by
// navigating to them; the host hands them to the mail program.)
export const openUrl = (url) => call('opener:open-url', { url: String(url) });

// ---- window operations (each resolves once the change has been applied)

export const isFullscreen = () => call('window:is-fullscreen');
export const setFullscreen = (fullscreen) => call('window:set-fullscreen', { fullscreen: Boolean(fullscreen) });
export const isMaximized = () => call('window:is-maximized');
export const maximize = () => call('window:maximize');
export const unmaximize = () => call('window:unmaximize');
export const showWindow = () => call('window:show');
export const focusWindow = () => call('window:set-focus');
// Tells the host that the page now paints its first view; the host drops
// whatever it drew in its place while the page started.
export const firstViewShown = () => call('window:first-view-shown');

// A position in physical pixels, as setPosition takes it.
export function physicalPosition(x, y) {
  return { type: 'Physical', x: Number(x), y: Number(y) };
}

// Moves the window's outer top-left corner to {x, y} in physical pixels.
export const setPosition = (position) => call('window:set-position', { x: Number(position?.x), y: Number(position?.y) });

// ---- displays: {name, position: {x, y}, size: {width, height},
// workArea: {position: {x, y}, size: {width, height}}, scaleFactor},
// all in physical pixels; primary and current may be null.

export const availableMonitors = () => call('window:available-monitors');
export const primaryMonitor = () => call('window:primary-monitor');
export const currentMonitor = () => call('window:current-monitor');

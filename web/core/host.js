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
// asset table), under a policy that lets it reach nothing else; a file the
// user handed over (launch argument, later launch, open dialog, drop, or an
// earlier run's hand-over still in the recent list) can be fetched from
// localFileUrl(path), i.e. driftleaf-file://localhost/<encodeURIComponent(path)>.
// Every read route refuses any other file with "file not handed over" (403
// from the local-file URL); a handed-over one that holds no PDF gets "not a
// pdf file" (415), one gone since "file not found" (404).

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

// The start-up country lookup, made by the host (the hosted page has no
// network): resolves with the trace endpoint's answer as text, or null when
// there was none within its time limit.
export const countryTrace = () => call('locale:country-trace');

// Opens a web or mail address a document links to in the desktop's default
// program; the host admits only http, https and mailto addresses and
// rejects anything else.
export const openDocumentLink = (url) => call('opener:open-link', { url: String(url) });

// ---- printing

// Opens the desktop's print dialog for a handed-over PDF; `page` (from 1) is
// the one shown now, the dialog's "current page". Resolves with "printed"
// once the file has gone to the print system or "cancelled"; rejects with
// the read routes' texts ("file not handed over", "file not found"), "print
// dialog already open", "this printer prints whole documents only" (pages
// chosen for a printer that takes the file as it is) or the print system's
// own error text.
export const printDocument = (path, page) => call('print:document', { path: String(path), page: Number(page) });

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

// Resolves with the keys and clicks the host held while the page started,
// oldest first: {type: "key", key, ctrlKey, altKey, shiftKey, metaKey} or
// {type: "click", x, y} (CSS pixels). From then on they reach the page.
export const takeHeldInput = () => call('window:take-held-input');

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
// Whether the window can be put on a display of the page's choosing: false
// on Wayland, where the desktop alone moves windows.
export const canPlaceWindow = () => call('window:can-place');

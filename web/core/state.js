// The reader's shared state: one object, read by every module that needs the
// current document or view. Each field has exactly one writing module, named
// beside it; everyone else only reads.
export const state = {
  pdfDoc: null,        // open/open.js: the open engine document, or null on the start screen
  docId: null,         // open/open.js: file name + "|" + size in bytes
  docName: null,       // open/open.js: file name shown in the top bar
  docPath: null,       // open/open.js: absolute path when opened through the host, else null
  pdfPreSpread: false, // view/layout.js: the document's pages are scanned two-page spreads
  currentPage: 1,      // view/page-view.js: first page of the current view
  userZoom: 1,         // view/page-view.js: within the zoom limits, over the fitted scale
  baseScale: 1,        // view/page-view.js: CSS px per PDF unit fitting the current page at zoom 1
  renderSeq: 0,        // view/render.js: render generation; renders begun under an older one are dropped
  animating: false,    // view/turn.js: a page turn is running
  partZoom: null,      // view/page-view.js: part shown by part zoom: "top", "middle", "bottom" or null
  partZoomBaseCanvas: null, // view/page-view.js: full-view canvas kept while a part is shown
  rotation: 0,         // window/rotation.js: interface turned by 0, 90 or 270 degrees
};

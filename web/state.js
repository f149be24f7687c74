// The reader's shared state: one object, imported by every module that reads
// or writes the current document. Nothing else keeps a copy of these values.
export const state = {
  pdfDoc: null,        // the open engine document, or null on the start screen
  docId: null,         // file name + "|" + size in bytes
  docName: null,       // file name shown in the top bar
  docPath: null,       // absolute path when opened through the host, else null
  currentPage: 1,      // first page of the current view
  userZoom: 1,         // 0.5 .. 4 over the fitted scale
  pdfPreSpread: false, // the document's pages are scanned two-page spreads
  animating: false,    // a page turn is running
  baseScale: 1,        // CSS px per PDF unit fitting the current page at zoom 1
  renderSeq: 0,        // render generation; renders begun under an older one are dropped
  rotation: 0,         // interface turned by 0, 90 or 270 degrees
  partZoom: null,      // active zone of zone zoom: "top", "middle", "bottom" or null
  partZoomBaseCanvas: null, // full-view canvas kept while zone zoom is shown
};

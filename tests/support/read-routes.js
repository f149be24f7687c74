// Every way the reader's page has to a file's bytes, tried from the page on
// one path: {route: outcome}. Shared by the confinement and grant tests.
export function tryEveryRoute(host, path) {
  return host.run(async (p) => {
    const bridge = window.__DRIFTLEAF__;
    const settle = (promise) => promise.then(
      (v) => (v instanceof ArrayBuffer ? `bytes ${v.byteLength}` : `ok ${JSON.stringify(v)}`), (e) => `err ${e}`);
    const viaFetch = (url) => fetch(url).then(async (r) => `status ${r.status} ${r.ok ? '' : await r.text()}`.trim(),
      (e) => `refused ${e.name}`);
    return {
      size: await settle(bridge.invoke('pdf_file_size', { path: p })),
      chunk: await settle(bridge.invoke('read_pdf_chunk', { path: p, offset: 0, len: 64 })),
      bytes: await settle(bridge.invoke('read_pdf_bytes', { path: p }).then((a) => ({ length: a.length }))),
      piece: await settle(bridge.readPdfPiece(p, 0, 10, new ArrayBuffer(10))),
      localFile: await viaFetch(`driftleaf-file://localhost/${encodeURIComponent(p)}`),
      fileUrl: await viaFetch(`file://${p}`),
    };
  }, path);
}

// What tryEveryRoute finds for a file the page may not read.
export const REFUSED_EVERYWHERE = {
  size: 'err file not handed over',
  chunk: 'err file not handed over',
  bytes: 'err file not handed over',
  piece: 'err file not handed over',
  localFile: 'status 403 file not handed over',
  fileUrl: 'refused TypeError',
};

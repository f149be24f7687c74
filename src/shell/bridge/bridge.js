// Injected by the host at document start, top frame only, before any page
// script runs. Defines the bridge object window.__DRIFTLEAF__, whose only
// user is the page's web/core/host.js, and window.__DRIFTLEAF_EMIT__, through
// which the host delivers its events.
(() => {
  'use strict';
  if (window !== window.top || Object.prototype.hasOwnProperty.call(window, '__DRIFTLEAF__')) return;
  // Given by the host's web-process extension to the reader's page in the
  // main frame only; without them there is no host to talk to.
  const post = typeof window.__DRIFTLEAF_POST__ === 'function' ? window.__DRIFTLEAF_POST__ : null;
  const read = typeof window.__DRIFTLEAF_READ__ === 'function' ? window.__DRIFTLEAF_READ__ : null;
  if (!post || !read) {
    console.error('the host extension is missing: the page runs without the host');
    return;
  }
  // The bridge object is their only way in from here on.
  delete window.__DRIFTLEAF_POST__;
  delete window.__DRIFTLEAF_READ__;
  const listeners = new Map();

  const errorText = (e) => (typeof e === 'string' ? e : String((e && e.message) || e));

  // Resolves with the command's JSON result (an ArrayBuffer for
  // read_pdf_chunk), rejects with the host's error text (a string).
  function invoke(cmd, args) {
    let name = '';
    let pending;
    try {
      name = String(cmd);
      const given = args === undefined ? {} : args;
      // Bytes are read in the page's process from a file the host opened.
      pending = name === 'read_pdf_chunk' ? read(JSON.stringify(given))
        : post(JSON.stringify({ cmd: name, args: given }));
    } catch (e) {
      return Promise.reject(`arguments of ${name} are not JSON: ${errorText(e)}`);
    }
    return Promise.resolve(pending).catch((e) => { throw errorText(e); });
  }

  // Reads up to `len` bytes of a PDF from `offset` into the start of
  // `buffer` (an ArrayBuffer), off the page's thread from a file the host
  // opened; resolves with the count (0 at the end of the file), rejects with
  // the error text. The buffer is pinned from then on: it can no longer be
  // handed to a worker.
  function readPdfPiece(path, offset, len, buffer) {
    let pending;
    try {
      pending = read(JSON.stringify({ path, offset, len }), buffer);
    } catch (e) {
      return Promise.reject(`arguments of read_pdf_chunk are not JSON: ${errorText(e)}`);
    }
    return Promise.resolve(pending).catch((e) => { throw errorText(e); });
  }

  // Subscribes fn(payload) to a host event; returns the unsubscribe function.
  // The first listener of a name tells the host ("bridge:listening"), which
  // then delivers the events it held for that name while nobody listened
  // ("open-pdf" from a later launch while the page was starting).
  function listen(name, fn) {
    if (typeof fn !== 'function') throw new TypeError('listener must be a function');
    const key = String(name);
    if (!listeners.has(key)) listeners.set(key, new Set());
    const set = listeners.get(key);
    const first = set.size === 0;
    set.add(fn);
    if (first) {
      // Nothing to report to the caller: without the notice held events stay
      // held, and the next first listener of the name asks again.
      invoke('bridge:listening', { name: key }).catch((e) => console.error('host listening notice failed', key, e));
    }
    return () => { set.delete(fn); };
  }

  const isThenable = (v) => {
    try {
      return v !== null && (typeof v === 'object' || typeof v === 'function') && typeof v.then === 'function';
    } catch (e) {
      return false;
    }
  };

  // Called by the host: delivers one event to every current listener and
  // answers with their number (0: nobody listens, the host may hold the
  // event). When listeners return promises (or thenables), answers with a
  // promise of that number that settles once all of them have settled; the
  // host waits for it (closing the window waits for the page's last write).
  function emit(name, payloadJson) {
    const set = listeners.get(String(name));
    if (!set || set.size === 0) return 0;
    let payload = null;
    try { payload = JSON.parse(payloadJson); } catch (e) { payload = null; }
    const count = set.size;
    const pending = [];
    for (const fn of [...set]) {
      try {
        const result = fn(payload);
        if (isThenable(result)) pending.push(result);
      } catch (e) {
        console.error('host event listener failed', name, e);
      }
    }
    if (pending.length === 0) return count;
    return Promise.allSettled(pending.map((p) => Promise.resolve(p))).then((results) => {
      for (const r of results) {
        if (r.status === 'rejected') console.error('host event listener failed', name, r.reason);
      }
      return count;
    });
  }

  const bridge = Object.freeze({ invoke, listen, readPdfPiece });
  Object.defineProperty(window, '__DRIFTLEAF__', { value: bridge, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__DRIFTLEAF_EMIT__', { value: emit, enumerable: false, configurable: false, writable: false });
})();

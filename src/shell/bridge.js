// Injected by the host at document start, top frame only, before any page
// script runs. Defines the bridge object window.__DRIFTLEAF__; the page's
// web/host.js is its only user.
(() => {
  'use strict';
  if (window !== window.top || Object.prototype.hasOwnProperty.call(window, '__DRIFTLEAF__')) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.driftleaf;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const nativeFetch = window.fetch.bind(window);
  // Set by the host's web-process extension: reads a chunk in place and
  // returns an ArrayBuffer (or throws the error text).
  const directChunkReader = typeof window.__DRIFTLEAF_READ_CHUNK__ === 'function' ? window.__DRIFTLEAF_READ_CHUNK__ : null;
  const listeners = new Map();

  const errorText = (e) => (typeof e === 'string' ? e : String((e && e.message) || e));

  // Commands answered with raw bytes travel as a fetch to the byte-call
  // scheme, whose body arrives as an ArrayBuffer without any re-encoding
  // (script-message replies cannot carry one).
  const BYTE_COMMANDS = new Set(['read_pdf_chunk']);

  // A new task without timer clamping (timers slow down in hidden pages).
  const taskChannel = new MessageChannel();
  const taskQueue = [];
  taskChannel.port1.onmessage = () => { const run = taskQueue.shift(); if (run) run(); };
  function nextTask() {
    return new Promise((resolve) => { taskQueue.push(resolve); taskChannel.port2.postMessage(null); });
  }

  function invokeForBytes(cmd, argsJson) {
    if (cmd === 'read_pdf_chunk' && directChunkReader) {
      // The read blocks the page while it runs; starting it from a fresh
      // task lets the page paint and handle input between pieces.
      return nextTask().then(() => directChunkReader(argsJson)).catch((e) => { throw errorText(e); });
    }
    const url = `driftleaf-ipc://localhost/${encodeURIComponent(cmd)}?args=${encodeURIComponent(argsJson)}`;
    return nativeFetch(url, { cache: 'no-store' }).then(
      (res) => (res.ok ? res.arrayBuffer() : res.text().then((text) => { throw text; })),
      (e) => { throw `host call ${cmd} failed: ${errorText(e)}`; });
  }

  // Resolves with the command's JSON result (an ArrayBuffer for byte results),
  // rejects with the host's error text (a string).
  function invoke(cmd, args) {
    let message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(`arguments of ${cmd} are not JSON: ${errorText(e)}`);
    }
    if (BYTE_COMMANDS.has(String(cmd))) {
      return invokeForBytes(String(cmd), JSON.stringify(args === undefined ? {} : args));
    }
    let pending;
    try {
      pending = post(message);
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return Promise.resolve(pending).then((reply) => {
      if (reply && typeof reply === 'object') {
        if (Object.prototype.hasOwnProperty.call(reply, 'err')) throw String(reply.err);
        return reply.ok === undefined ? null : reply.ok;
      }
      throw 'malformed host reply';
    }, (e) => { throw errorText(e); });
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

  const bridge = Object.freeze({ invoke, listen });
  Object.defineProperty(window, '__DRIFTLEAF__', { value: bridge, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__DRIFTLEAF_EMIT__', { value: emit, enumerable: false, configurable: false, writable: false });
})();

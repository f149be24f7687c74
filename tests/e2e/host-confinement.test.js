// What a script running in the reader's page can reach: only PDFs, through
// the bridge of the main frame; its web process sees none of the user's files.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, documentsShown, eventually, makePdf, startHost } from '../support/host-driver.js';
import { processTree } from '../support/process-tree.js';

let host;
let dir;
let home;
let book;
let outside;
let posing;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-confine-'));
  book = makePdf(dir, 'book.pdf');
  outside = makePdf(dir, 'outside.pdf');
  // Named like a PDF, so a launch accepts it, but holding private text.
  posing = join(dir, 'posing.pdf');
  writeFileSync(posing, 'secret: not a document\n');
  home = join(dir, 'home');
  mkdirSync(home);
  writeFileSync(join(home, 'private.txt'), 'secret');
  host = await startHost({ args: [book, posing], env: { HOME: home } });
});

after(async () => {
  if (host) await host.close();
  rmSync(dir, { recursive: true, force: true });
});

// Every way the page has to bytes, tried on one path: {route: outcome}.
function tryEveryRoute(path) {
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

test('a file that holds no PDF is unreadable on every route, and opening it says the document is damaged', async () => {
  assert.deepEqual(await tryEveryRoute(posing), {
    size: 'err not a pdf file',
    chunk: 'err not a pdf file',
    bytes: 'err not a pdf file',
    piece: 'err not a pdf file',
    localFile: 'status 415 not a pdf file',
    fileUrl: 'refused TypeError',
  });
  await documentsShown(host, 1);  // the launch PDF: the reader is up
  await host.run((p) => import('./open/open.js').then((m) => m.openPath(p)), posing);
  const toast = await eventually(() => host.run(() => document.getElementById('toast').textContent), 10000);
  assert.equal(toast, 'Cannot open: file is corrupt or not a valid PDF');
});

test('a PDF the user did not hand over is read only through the host, by its checked path', async () => {
  const got = await tryEveryRoute(outside);
  assert.equal(got.localFile, 'status 403 not a file handed over in this run');
  assert.equal(got.fileUrl, 'refused TypeError');
  // Reading a PDF by path stays the host's contract (recent documents are
  // read again in later runs); only a PDF is ever served.
  assert.equal(got.chunk, 'bytes 64');
  assert.equal(got.piece, 'ok 10');
});

test('only the main frame of the reader page gets the bridge', async () => {
  const frames = await host.run(async () => {
    const probe = (w) => ({
      bridge: typeof w.__DRIFTLEAF__,
      post: typeof w.__DRIFTLEAF_POST__,
      read: typeof w.__DRIFTLEAF_READ__,
      handler: typeof w.webkit?.messageHandlers?.driftleaf,
    });
    const out = { main: probe(window) };
    for (const [name, setup] of [['srcdoc', (f) => { f.srcdoc = '<p>x</p>'; }], ['blank', () => {}],
      ['app page', (f) => { f.src = 'driftleaf://localhost/index.html?framed'; }],
      ['web page', (f) => { f.src = 'https://example.com/'; }]]) {
      const frame = document.createElement('iframe');
      const loaded = new Promise((r) => { frame.onload = r; setTimeout(r, 5000); });
      setup(frame);
      document.body.append(frame);
      await loaded;
      try {
        out[name] = probe(frame.contentWindow);
        out[`${name} address`] = frame.contentWindow.location.href;
      } catch (e) {
        out[name] = `unreachable: ${e.name}`;
      }
      frame.remove();
    }
    return out;
  });
  assert.deepEqual(frames.main, { bridge: 'object', post: 'undefined', read: 'undefined', handler: 'undefined' });
  const none = { bridge: 'undefined', post: 'undefined', read: 'undefined', handler: 'undefined' };
  for (const name of ['srcdoc', 'blank', 'app page', 'web page']) assert.deepEqual(frames[name], none, name);
  // A frame may not leave for the web: it stays empty.
  assert.equal(frames['web page address'], 'about:blank');
});

test('the web process runs in its own mount namespace and sees none of the user\'s files', async () => {
  const web = processTree(host.pid).find((pid) => {
    try { return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces'); } catch { return false; }
  });
  assert.ok(web, 'a web process runs');
  assert.notEqual(readlinkSync(`/proc/${web}/ns/mnt`), readlinkSync('/proc/self/ns/mnt'));
  const root = `/proc/${web}/root`;
  for (const path of [book, posing, join(home, 'private.txt')]) {
    assert.equal(existsSync(join(root, path)), false, `${path} is out of the web process's sight`);
  }
});

test('where the sandbox cannot run, the reader starts without it and says so once', async () => {
  // The reader run with bubblewrap's program hidden from it.
  const bin = join(dir, 'without-bubblewrap.sh');
  writeFileSync(bin, `#!/bin/sh\nexec bwrap --dev-bind / / --ro-bind /dev/null /usr/bin/bwrap -- ${JSON.stringify(HOST_BIN)} "$@"\n`,
    { mode: 0o755 });
  // One reader at a time: a second would hand its file over to the first.
  await host.close();
  host = null;
  const plain = await startHost({ args: [book], bin });
  try {
    assert.deepEqual(await plain.call('pdf_file_size', { path: book }), { ok: readFileSync(book).length });
    const warnings = plain.driverLog().match(/documents are read without the web-process sandbox: [^\n]*/g) ?? [];
    assert.equal(warnings.length, 1, plain.driverLog());
    assert.match(warnings[0], /bubblewrap \(bwrap\) is not installed/);
  } finally {
    await plain.close();
  }
});

// The bridge of the real program: host commands with their results and error
// texts, byte results as ArrayBuffers, served assets, window operations,
// permissions and navigation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readerValues } from '../../web/core/values.js';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ARTIFACTS, eventually, startHost } from '../support/host-driver.js';

let host;
let dir;
let pdf;
const PDF_BYTES = Buffer.from('%PDF-1.4\n' + 'x'.repeat(91), 'latin1');  // 100 bytes

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-bridge-'));
  pdf = join(dir, 'book.pdf');
  writeFileSync(pdf, PDF_BYTES);
  writeFileSync(join(dir, 'notes.txt'), 'not a pdf at all');
  host = await startHost({ args: [pdf] });
});

after(async () => {
  if (host) await host.close();
  rmSync(dir, { recursive: true, force: true });
  assert.equal(host.exitStatus(), 0);
});

test('read_pdf_chunk answers with an ArrayBuffer holding the right bytes, or an error text', async () => {
  const cases = [
    { args: { offset: 0, len: 5 }, bytes: [0, 5] },
    { args: { offset: 90, len: 50 }, bytes: [90, 100] },  // past the end: the rest only
    { args: { offset: 100, len: 1 }, bytes: [100, 100] },  // at the end: nothing
    { args: { offset: 5000, len: 1 }, bytes: [100, 100] },
    { args: { offset: 0, len: readerValues.sizes.hostReadMaxBytes }, bytes: [0, 100] },
    { args: { offset: 0, len: 0 }, err: 'bad chunk length' },
    { args: { offset: 0, len: 33554433 }, err: 'bad chunk length' },
    { args: { offset: 0, len: 5, path: join(dir, 'notes.txt') }, err: 'not a pdf file' },
    { args: { offset: 0, len: 5, path: join(dir, 'missing.pdf') }, err: 'not a pdf file' },
  ];
  for (const c of cases) {
    const r = await host.call('read_pdf_chunk', { path: pdf, ...c.args });
    const label = JSON.stringify(c.args);
    if (c.err) {
      assert.deepEqual(r, { err: c.err, errType: 'string' }, label);
    } else {
      assert.equal(r.ok.isArrayBuffer, true, label);
      assert.deepEqual(Buffer.from(r.ok.base64, 'base64'), PDF_BYTES.subarray(...c.bytes), label);
    }
  }
});

test('malformed calls are rejected with a text naming the argument and the command', async () => {
  const cases = [
    ['read_pdf_chunk', { path: pdf, offset: -1, len: 5 }, ['offset', 'read_pdf_chunk']],
    ['read_pdf_chunk', { path: pdf, offset: 1.5, len: 5 }, ['offset', 'read_pdf_chunk']],
    ['read_pdf_chunk', { path: pdf, offset: '0', len: 5 }, ['offset', 'read_pdf_chunk']],
    ['read_pdf_chunk', { offset: 0, len: 5 }, ['path', 'read_pdf_chunk']],
    ['pdf_file_size', {}, ['path', 'pdf_file_size']],
    ['save_data', { content: 42 }, ['content', 'save_data']],
    ['no_such_command', {}, ['no_such_command', 'not found']],
    ['window:close', {}, ['window:close', 'not found']],
    ['window:set-position', { x: 1 }, ['`y`', 'window:set-position']],
    ['bridge:listening', { name: 7 }, ['`name`', 'bridge:listening']],
  ];
  for (const [cmd, args, words] of cases) {
    const r = await host.call(cmd, args);
    assert.equal(typeof r.err, 'string', `${cmd} ${JSON.stringify(args)} should reject`);
    for (const w of words) assert.ok(r.err.includes(w), `"${r.err}" should name ${w}`);
  }
  // Commands and shell operations word their refusals alike.
  assert.deepEqual(await host.call('no_such_command'), { err: 'command `no_such_command` not found', errType: 'string' });
  assert.deepEqual(await host.call('window:set-fullscreen', { fullscreen: 'yes' }),
    { err: 'invalid argument `fullscreen` for command `window:set-fullscreen`: expected a boolean', errType: 'string' });
});

test('file size and the data file round trip', async () => {
  assert.deepEqual(await host.call('pdf_file_size', { path: pdf }), { ok: 100 });
  assert.deepEqual(await host.call('pdf_file_size', { path: dir }), { err: 'file not found', errType: 'string' });
  const content = '{"v":1,"text":"ünïcödé"}';
  assert.deepEqual(await host.call('save_data', { content }), { ok: null });
  assert.deepEqual(await host.call('load_data'), { ok: content });
  assert.equal(readFileSync(join(host.dataHome, 'com.tamsel.app', 'data.json'), 'utf8'), content);
});

test('assets are served with their content types, unknown paths with index.html', async () => {
  const got = await host.run(async () => {
    const out = {};
    for (const p of ['/', '/index.html', '/no/such/page', '/vendor/pdfjs/pdf.mjs', '/vendor/pdfjs/pdf.worker.mjs',
      '/vendor/pdfjs/wasm/openjpeg.wasm', '/vendor/pdfjs/cmaps/Adobe-Japan1-UCS2.bcmap', '/core/host.js']) {
      const res = await fetch(p);
      const text = await res.text();
      out[p] = { status: res.status, type: res.headers.get('content-type'), isIndex: text.includes('<html') || text.includes('<!doctype') || text.includes('<!DOCTYPE') };
    }
    return out;
  });
  const expected = {
    '/': ['text/html', true],
    '/index.html': ['text/html', true],
    '/no/such/page': ['text/html', true],
    '/vendor/pdfjs/pdf.mjs': ['text/javascript', false],
    '/vendor/pdfjs/pdf.worker.mjs': ['text/javascript', false],
    '/vendor/pdfjs/wasm/openjpeg.wasm': ['application/wasm', false],
    '/vendor/pdfjs/cmaps/Adobe-Japan1-UCS2.bcmap': ['application/octet-stream', false],
    '/core/host.js': ['text/javascript', false],
  };
  for (const [p, [type, isIndex]] of Object.entries(expected)) {
    assert.equal(got[p].status, 200, p);
    assert.ok(got[p].type.startsWith(type), `${p}: ${got[p].type}`);
    assert.equal(got[p].isIndex, isIndex, p);
  }
  // The worker loads as a module worker (once running, pdf.js's worker says
  // "ready") and the wasm compiles from its stream.
  const loaded = await host.run(async () => {
    const worker = new Worker('/vendor/pdfjs/pdf.worker.mjs', { type: 'module' });
    const workerOk = await new Promise((resolve) => {
      worker.onmessage = (e) => { if (e.data && e.data.action === 'ready') resolve(true); };
      worker.onerror = (e) => resolve(`worker failed: ${e.message}`);
      setTimeout(() => resolve('no "ready" from the worker within 10 s'), 10000);
    });
    worker.terminate();
    let wasmOk = false;
    try { await WebAssembly.compileStreaming(fetch('/vendor/pdfjs/wasm/qcms_bg.wasm')); wasmOk = true; } catch (e) { wasmOk = String(e); }
    return { workerOk, wasmOk };
  });
  assert.deepEqual(loaded, { workerOk: true, wasmOk: true });
});

test('window operations apply before they resolve; displays report physical pixels', async () => {
  const call = async (cmd, args) => {
    const r = await host.call(cmd, args);
    assert.ok(!('err' in r), `${cmd}: ${r.err}`);
    return r.ok;
  };
  assert.equal(await call('window:is-fullscreen'), false);
  await call('window:set-fullscreen', { fullscreen: true });
  assert.equal(await call('window:is-fullscreen'), true);
  // The page follows: its viewport grows to the whole screen.
  const width = await host.run(async () => {
    for (let i = 0; i < 40 && window.innerWidth !== 1600; i++) await new Promise((r) => setTimeout(r, 50));
    return window.innerWidth;
  });
  assert.equal(width, 1600);
  await host.screenshot(join(ARTIFACTS, 'host-fullscreen.png'), { root: true });
  await call('window:set-fullscreen', { fullscreen: false });
  assert.equal(await call('window:is-fullscreen'), false);

  await call('window:maximize');
  assert.equal(await call('window:is-maximized'), true);
  await call('window:unmaximize');
  assert.equal(await call('window:is-maximized'), false);

  const monitors = await call('window:available-monitors');
  const primary = await call('window:primary-monitor');
  const current = await call('window:current-monitor');
  assert.equal(monitors.length, 1);
  assert.deepEqual(primary.size, { width: 1600, height: 1000 });
  assert.deepEqual(current, primary);
  assert.ok(primary.workArea.size.width > 0);

  await call('window:set-position', { x: 40, y: 30 });
  await call('window:show');
  await call('window:set-focus');
  const near = ([x, y]) => Math.abs(x - 40) < 40 && Math.abs(y - 30) < 60;
  let pos;
  await eventually(async () => near(pos = await host.run(() => [window.screenX, window.screenY])));
  assert.ok(near(pos), `window at ${pos}`);

  assert.match((await host.call('window:set-fullscreen', {})).err, /fullscreen/);
});

test('the URL opener and navigation stay within their rules', async () => {
  for (const url of ['http://buymeacoffee.com/x', 'https://example.com/', 'https://buymeacoffee.com.evil.example/',
    'https://user@buymeacoffee.com/', 'https://buymeacoffee.com:8443/', 'file:///etc/passwd', 'javascript:alert(1)']) {
    assert.deepEqual(await host.call('opener:open-url', { url }), { err: `url not allowed: ${url}`, errType: 'string' });
  }
  assert.deepEqual(await host.call('opener:open-url', {}),
    { err: 'command `opener:open-url` missing required argument `url`', errType: 'string' });
  // Nothing tells the page that a navigation was refused; it is given as
  // long as a navigation that is allowed would take.
  const where = await host.run(async () => {
    const opened = window.open('https://example.com/');
    location.href = 'https://example.com/';
    await new Promise((r) => setTimeout(r, 5000));
    return { href: location.href, opened: opened === null };
  });
  assert.deepEqual(where, { href: 'driftleaf://localhost/index.html', opened: true });
  assert.equal((await host.windowHandles()).length, 1);
});

// Browser mode's static server: the page and the pdf.js files at the paths
// the host's asset table uses, and nothing outside them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer } from '../../scripts/serve.js';

let srv;
before(async () => { srv = await startServer({ port: 0 }); });
after(() => new Promise((resolve) => { srv.server.close(resolve); }));

const get = (path) => fetch(`http://127.0.0.1:${srv.port}${path}`, { redirect: 'manual' });
const pdfjs = (rel) => readFileSync(new URL(`../../node_modules/pdfjs-dist/${rel}`, import.meta.url));

test('serves the page and the pdf.js files under /web/', async () => {
  const cases = [
    // [URL path, file it must carry, content type prefix]
    ['/web/', '../../web/index.html', 'text/html'],
    ['/web/app.js', '../../web/app.js', 'text/javascript'],
    ['/web/locales/en.json', '../../web/locales/en.json', 'application/json'],
    ['/web/vendor/pdfjs/pdf.mjs', 'pdfjs:legacy/build/pdf.mjs', 'text/javascript'],
    ['/web/vendor/pdfjs/pdf.worker.min.mjs', 'pdfjs:legacy/build/pdf.worker.min.mjs', 'text/javascript'],
    ['/web/vendor/pdfjs/cmaps/UniGB-UCS2-H.bcmap', 'pdfjs:cmaps/UniGB-UCS2-H.bcmap', ''],
    ['/web/vendor/pdfjs/standard_fonts/FoxitSerif.pfb', 'pdfjs:standard_fonts/FoxitSerif.pfb', ''],
    ['/web/vendor/pdfjs/wasm/openjpeg.wasm', 'pdfjs:wasm/openjpeg.wasm', 'application/wasm'],
  ];
  for (const [path, file, type] of cases) {
    const res = await get(path);
    assert.equal(res.status, 200, path);
    assert.ok((res.headers.get('content-type') ?? '').startsWith(type), `${path}: ${res.headers.get('content-type')}`);
    const want = file.startsWith('pdfjs:') ? pdfjs(file.slice(6)) : readFileSync(new URL(file, import.meta.url));
    assert.ok(Buffer.from(await res.arrayBuffer()).equals(want), path);
  }
});

test('answers nothing outside the page and the listed engine files', async () => {
  for (const path of [
    '/package.json',
    '/web/../package.json',
    '/web/%2e%2e/package.json',
    '/web/vendor/pdfjs/pdf.sandbox.mjs',
    '/web/vendor/pdfjs/../../scripts/serve.js',
    '/node_modules/pdfjs-dist/package.json',
    '/web/no-such-file.js',
  ]) {
    const res = await get(path);
    assert.equal(res.status, 404, path);
  }
  for (const path of ['/', '/web']) {
    const res = await get(path);
    assert.equal(res.status, 302, path);
    assert.equal(res.headers.get('location'), '/web/');
  }
});

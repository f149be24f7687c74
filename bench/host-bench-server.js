// A loopback page server for the host benchmarks. The program under test
// is a development build (cmake -B build-dev -DDRIFTLEAF_DEV_SERVER=ON, or
// DRIFTLEAF_DEV_BIN=path), which loads its page
// from http://127.0.0.1:8123/web/; the page reports its figures back with
// POST /result. Also serves /bare.html for the bare WebKitGTK window, and the
// reader's own modules under /web/ (e.g. /web/core/file-bytes.js).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const DEV_PORT = 8123;
// Only a development build loads its page from the server above.
export const DEV_BIN = process.env.DRIFTLEAF_DEV_BIN || resolve(dirname(fileURLToPath(import.meta.url)), '..', 'build-dev', 'driftleaf');
const WEB = resolve(dirname(fileURLToPath(import.meta.url)), '..', 'web');

// `page` is the module source the /web/ page runs. Resolves with
// {server, nextResult()} where nextResult() waits for the next POST /result.
export function startBenchServer(page) {
  const waiting = [];
  const results = [];
  const html = (src) => `<!doctype html><meta charset="utf-8"><title>bench</title><script type="module">${src}</script>`;
  const server = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/result') {
      let body = '';
      req.on('data', (d) => { body += d; });
      req.on('end', () => {
        res.writeHead(204, { 'access-control-allow-origin': '*' });
        res.end();
        const value = JSON.parse(body);
        if (waiting.length) waiting.shift()(value); else results.push(value);
      });
      return;
    }
    const module = /^\/web\/([\w/-]+\.js)$/.exec(req.url);
    if (module && !normalize(module[1]).startsWith('..')) {
      res.writeHead(200, { 'content-type': 'text/javascript', 'cache-control': 'no-store' });
      res.end(readFileSync(join(WEB, module[1])));
      return;
    }
    if (req.url.startsWith('/web/') || req.url === '/bare.html') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
      res.end(html(page));
      return;
    }
    res.writeHead(404);
    res.end();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(DEV_PORT, '127.0.0.1', () => resolve({
      server,
      nextResult: (timeoutMs = 120000) => (results.length
        ? Promise.resolve(results.shift())
        : new Promise((ok, fail) => {
          const t = setTimeout(() => fail(new Error('no result from the page')), timeoutMs);
          waiting.push((v) => { clearTimeout(t); ok(v); });
        })),
    }));
  });
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

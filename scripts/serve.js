// Browser mode: serves the reader page on the loopback interface at
// http://127.0.0.1:8123/web/ with the pdf.js files under web/vendor/pdfjs/,
// at the same relative paths as the host's compiled-in asset table. A host
// built for development loads its page from here too.
//
//   npm run serve                 port 8123
//   npm run serve -- --port 9000  (or PORT=9000)
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import sirv from 'sirv';

export const DEFAULT_PORT = 8123;
export const LOOPBACK = '127.0.0.1';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PDFJS = path.join(ROOT, 'node_modules', 'pdfjs-dist');

// The engine modules the asset table carries; nothing else of legacy/build.
const ENGINE_FILES = new Set(['/pdf.mjs', '/pdf.worker.mjs', '/pdf.min.mjs', '/pdf.worker.min.mjs']);
// And the one module of legacy/web: the viewer components.
const VIEWER_FILE = '/pdf_viewer.mjs';

const files = (dir) => sirv(dir, { dev: true, dotfiles: false, etag: true });

// URL prefix, handler for the rest of the path; the first match serves.
function mounts() {
  const engine = files(path.join(PDFJS, 'legacy', 'build'));
  // The viewer components (find controller, event bus) of the same build.
  const viewer = files(path.join(PDFJS, 'legacy', 'web'));
  return [
    ['/web/vendor/pdfjs/cmaps/', files(path.join(PDFJS, 'cmaps'))],
    ['/web/vendor/pdfjs/standard_fonts/', files(path.join(PDFJS, 'standard_fonts'))],
    ['/web/vendor/pdfjs/wasm/', files(path.join(PDFJS, 'wasm'))],
    ['/web/vendor/pdfjs/', (req, res, next) => {
      const name = req.url.split('?')[0];
      if (ENGINE_FILES.has(name)) engine(req, res, next);
      else if (name === VIEWER_FILE) viewer(req, res, next);
      else next();
    }],
    ['/web/', files(path.join(ROOT, 'web'))],
  ];
}

function notFound(res) {
  res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end('not found');
}

export function createHandler() {
  const table = mounts();
  return (req, res) => {
    const url = req.url ?? '/';
    const pathname = url.split('?')[0];
    if (pathname === '/' || pathname === '/web') {
      res.writeHead(302, { Location: '/web/' });
      res.end();
      return;
    }
    const hit = table.find(([prefix]) => pathname.startsWith(prefix));
    if (!hit) {
      notFound(res);
      return;
    }
    const [prefix, handler] = hit;
    req.url = url.slice(prefix.length - 1);
    handler(req, res, () => notFound(res));
  };
}

// Starts the server; port 0 picks a free one. Resolves to { server, port, url }.
export function startServer({ port = DEFAULT_PORT, host = LOOPBACK } = {}) {
  const server = http.createServer(createHandler());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      resolve({ server, port: actual, url: `http://${host}:${actual}/web/` });
    });
  });
}

function portFromArgs(argv, env) {
  const i = argv.indexOf('--port');
  const raw = i >= 0 ? argv[i + 1] : env.PORT;
  if (raw === undefined) return DEFAULT_PORT;
  const port = Number(raw);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`not a port number: ${raw}`);
  }
  return port;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const { url } = await startServer({ port: portFromArgs(process.argv.slice(2), process.env) });
    console.log(`Driftleaf browser mode: ${url}`);
  } catch (err) {
    console.error(`serve: ${err.message}`);
    process.exit(1);
  }
}

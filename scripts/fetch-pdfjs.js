// Puts the pdf.js the lockfile pins into node_modules/pdfjs-dist, for a
// build that needs nothing else from npm: the tarball comes from the npm
// registry and must match the lockfile's integrity hash before it is
// unpacked. Building and running then need Node.js but not npm.
//   node scripts/fetch-pdfjs.js
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const name = 'pdfjs-dist';
const lock = JSON.parse(fs.readFileSync(path.join(root, 'package-lock.json'), 'utf8'));
const entry = lock.packages?.[`node_modules/${name}`];
if (!entry?.version || !entry.integrity?.startsWith('sha512-')) {
  console.error(`package-lock.json pins no ${name} with a sha512 integrity`);
  process.exit(1);
}

const registry = (process.env.npm_config_registry || 'https://registry.npmjs.org/').replace(/\/?$/, '/');
const url = entry.resolved || `${registry}${name}/-/${name}-${entry.version}.tgz`;
const response = await fetch(url);
if (!response.ok) {
  console.error(`${url}: HTTP ${response.status}`);
  process.exit(1);
}
const tarball = Buffer.from(await response.arrayBuffer());
const digest = `sha512-${createHash('sha512').update(tarball).digest('base64')}`;
if (digest !== entry.integrity) {
  console.error(`${url} does not match the lockfile's integrity: refusing to unpack it`);
  process.exit(1);
}

const target = path.join(root, 'node_modules', name);
fs.rmSync(target, { recursive: true, force: true });
fs.mkdirSync(target, { recursive: true });
const tar = spawnSync('tar', ['-xzf', '-', '--strip-components=1', '-C', target], { input: tarball, stdio: ['pipe', 'inherit', 'inherit'] });
if (tar.status !== 0) {
  fs.rmSync(target, { recursive: true, force: true });
  console.error(`could not unpack ${url}`);
  process.exit(1);
}
console.log(`${name} ${entry.version} unpacked into node_modules/${name}`);

// The Debian package of this tree, for the package tests. scripts/test.sh
// builds it (cmake --build build --target package) before the tests run; a
// package test run on its own builds it here when it is missing or older
// than the program it holds.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, VERSION } from './host-driver.js';

const BUILD = join(ROOT, 'build');
const CONTENTS = [join(BUILD, 'driftleaf'), join(BUILD, 'web-extensions', 'libdriftleaf-web-extension.so')];

export const run = (cmd, args, opts = {}) => spawnSync(cmd, args, { encoding: 'utf8', timeout: 300000, ...opts });
export const have = (cmd) => run('sh', ['-c', `command -v ${cmd}`]).status === 0;

function packageFile() {
  const name = existsSync(BUILD) && readdirSync(BUILD).find((f) => f.startsWith(`driftleaf_${VERSION}_`) && f.endsWith('.deb'));
  return name ? join(BUILD, name) : null;
}

// The path of build/driftleaf_<version>_<arch>.deb, built first if need be.
export function builtPackage() {
  const deb = packageFile();
  const newest = Math.max(...CONTENTS.map((f) => (existsSync(f) ? statSync(f).mtimeMs : 0)));
  if (deb && statSync(deb).mtimeMs >= newest) return deb;
  const built = run('cmake', ['--build', BUILD, '--target', 'package'], { timeout: 600000 });
  if (built.status !== 0) throw new Error(`building the package failed:\n${built.stdout}\n${built.stderr}`);
  const fresh = packageFile();
  if (!fresh) throw new Error(`no driftleaf_${VERSION}_<arch>.deb in build/`);
  return fresh;
}

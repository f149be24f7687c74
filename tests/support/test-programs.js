// The tests' small C helper programs (tests/support/<name>.c), compiled on
// demand into build/test-support/.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const OUT = join(resolve(here, '../..'), 'build', 'test-support');

// Returns the path of program `name`, built against the pkg-config `modules`.
export function testProgram(name, modules) {
  const source = join(here, `${name}.c`);
  const bin = join(OUT, name);
  if (existsSync(bin) && statSync(bin).mtimeMs >= statSync(source).mtimeMs) return bin;
  mkdirSync(OUT, { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', ...modules], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O1', '-Wall', '-o', bin, source, ...flags]);
  return bin;
}

// The references the memory and start-up benchmarks set the reader beside:
// a bare WebKitGTK window (bench/host-bare-window.c) built for this machine,
// and the real manuals installed by octave-doc and gnuplot-doc.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const MANUAL_DIRS = ['/usr/share/doc/octave', '/usr/share/doc/gnuplot-doc', '/usr/share/doc/gnuplot'];

// The engine build the reader ships, for minimal pages beside it.
export const ENGINE_BUILD = join(ROOT, 'node_modules', 'pdfjs-dist', 'legacy', 'build');

// Builds the bare window into dir; returns its path.
export function buildBareWindow(dir) {
  const out = join(dir, 'bare-window');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-o', out, join(ROOT, 'bench', 'host-bare-window.c'), ...flags]);
  return out;
}

// The installed manuals, in a stable order.
export function manuals() {
  return MANUAL_DIRS.filter(existsSync)
    .flatMap((d) => readdirSync(d).sort().filter((f) => f.endsWith('.pdf')).map((f) => join(d, f)))
    // Octave's reference card comes in three paper sizes: one is enough.
    .filter((p) => !/refcard-(legal|letter)\.pdf$/.test(p));
}

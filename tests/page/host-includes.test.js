// The host's includes point one way: the platform-free library never
// includes the shell; within the shell, each folder includes only itself and
// the folders below it, folders on the same level never include each other,
// and the two programs apart from the host (the web-process extension and the
// sandboxed first-view helper) include only themselves and the library.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SRC = fileURLToPath(new URL('../../src/', import.meta.url));

// Lower levels first. A folder may include its own level's files only from itself.
const SHELL_LEVELS = {
  context: 0,
  webkit: 1,
  schemes: 2,
  bridge: 2,
  desktop: 3,
  window: 3,
  first_view: 3,
  commands: 4,
  app: 5,
};

// Headers the build writes from data files rather than from a `.in` beside
// them (scripts/generate-values.js).
const GENERATED = new Set(['lib/reader_values.h']);

function sources(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const full = path.join(dir, d.name);
    if (d.isDirectory()) return sources(full);
    return /\.(h|cpp)$/.test(d.name) ? [path.relative(SRC, full)] : [];
  });
}

export function includesOf(source) {
  return [...source.matchAll(/^\s*#\s*include\s+"([^"]+)"/gm)].map((m) => m[1]);
}

// Shell folders that build programs of their own, apart from the host.
const APART = ['web_extension', 'first_view_helper'];

// Where a file belongs: {area: 'lib' | 'shell' | one of APART, folder, level}.
function placeOf(file) {
  const parts = file.split('/');
  if (parts[0] === 'lib') return { area: 'lib', folder: 'lib' };
  if (parts[0] !== 'shell') return { area: 'other', folder: parts[0] };
  if (APART.includes(parts[1])) return { area: parts[1], folder: parts[1] };
  if (parts.length < 3) return { area: 'shell', folder: null, level: undefined };
  return { area: 'shell', folder: parts[1], level: SHELL_LEVELS[parts[1]] };
}

// The edge's fault, or null when `file` may include `dep` (both relative to src/).
export function includeFault(file, dep) {
  const from = placeOf(file);
  const to = placeOf(dep);
  if (from.area === 'other' || to.area === 'other') return `${file} includes ${dep}: outside the host's areas`;
  if (from.area === 'shell' && from.level === undefined) return `${file} lies in no known shell folder`;
  if (to.area === 'lib') return null;
  if (from.area === 'lib') return `${file} includes ${dep}: the library never includes the shell`;
  if (APART.includes(from.area) || APART.includes(to.area)) {
    return from.area === to.area ? null : `${file} includes ${dep}: ${APART.includes(from.area) ? from.area : to.area} stands apart`;
  }
  if (from.folder === to.folder) return null;
  if (to.level === undefined) return `${file} includes ${dep}, in no known shell folder`;
  if (to.level > from.level) return `${file} includes ${dep}, a higher folder`;
  if (to.level === from.level) return `${file} includes ${dep}, a folder on its own level`;
  return null;
}

test('the include rules catch each kind of wrong edge', () => {
  const cases = [
    ['shell/app/main.cpp', 'shell/bridge/bridge.h', null],
    ['shell/window/close_hold.cpp', 'shell/bridge/bridge.h', null],
    ['shell/bridge/bridge.cpp', 'shell/bridge/call_reply.h', null],
    ['shell/bridge/bridge.cpp', 'lib/bridge_messages.h', null],
    ['shell/web_extension/extension.cpp', 'shell/web_extension/host_calls.h', null],
    ['lib/commands.cpp', 'shell/bridge/bridge.h', 'never includes the shell'],
    ['shell/bridge/bridge.cpp', 'shell/commands/command_table.h', 'higher folder'],
    ['shell/window/drop_target.cpp', 'shell/desktop/url_opener.h', 'own level'],
    ['shell/web_extension/extension.cpp', 'shell/bridge/bridge.h', 'stands apart'],
    ['shell/bridge/bridge.cpp', 'shell/web_extension/host_calls.h', 'stands apart'],
    ['shell/first_view_helper/main.cpp', 'lib/first_view_wire.h', null],
    ['shell/first_view_helper/main.cpp', 'shell/first_view/first_view_paint.h', 'first_view_helper stands apart'],
    ['shell/first_view/launch_preview.cpp', 'shell/first_view_helper/page_picture.h', 'first_view_helper stands apart'],
    ['shell/web_extension/extension.cpp', 'shell/first_view_helper/page_picture.h', 'stands apart'],
    ['shell/main.cpp', 'lib/args.h', 'no known shell folder'],
  ];
  for (const [file, dep, fault] of cases) {
    const got = includeFault(file, dep);
    if (fault === null) assert.equal(got, null, `${file} -> ${dep}`);
    else assert.match(got ?? '', new RegExp(fault), `${file} -> ${dep}`);
  }
  assert.deepEqual(includesOf('#include "a/b.h"\n#include <glib.h>\n  # include "c.h"\n'), ['a/b.h', 'c.h']);
});

test('the host includes in one direction', () => {
  const files = sources(SRC);
  assert.ok(files.length > 40, 'the host sources were found');
  const faults = [];
  for (const file of files) {
    for (const dep of includesOf(fs.readFileSync(path.join(SRC, file), 'utf8'))) {
      // Generated headers live in the build tree and belong to the library.
      if (!fs.existsSync(path.join(SRC, dep)) && !fs.existsSync(path.join(SRC, `${dep}.in`)) && !GENERATED.has(dep)) {
        faults.push(`${file} includes missing ${dep}`);
        continue;
      }
      const fault = includeFault(file, dep);
      if (fault) faults.push(fault);
    }
  }
  assert.deepEqual(faults, []);
});

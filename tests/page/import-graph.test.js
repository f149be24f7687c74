// The page's modules import in one direction only: core, then view, then the
// feature folders, then the entry. Feature folders never import each other,
// and no module takes part in a cycle.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const WEB = fileURLToPath(new URL('../../web/', import.meta.url));
const LAYERS = { core: 0, view: 1 };
const FEATURE = 2;
const ENTRY = 3;

function modules(dir = WEB) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const full = path.join(dir, d.name);
    if (d.isDirectory()) return d.name === 'locales' || d.name === 'vendor' ? [] : modules(full);
    return d.name.endsWith('.js') ? [path.relative(WEB, full)] : [];
  });
}

// Every module specifier a source names in a static or dynamic import or a re-export.
export function importsOf(source) {
  const found = [];
  const re = /(?:^|[\s;])(?:import|export)\s[^'"]*?from\s*['"]([^'"]+)['"]|(?:^|[\s;])import\s*['"]([^'"]+)['"]|import\(\s*['"]([^'"]+)['"]\s*\)/g;
  for (const m of source.matchAll(re)) found.push(m[1] ?? m[2] ?? m[3]);
  return found;
}

const folderOf = (mod) => (mod.includes('/') ? mod.split('/')[0] : null);
const layerOf = (mod) => {
  const folder = folderOf(mod);
  if (folder === null) return ENTRY;
  return LAYERS[folder] ?? FEATURE;
};

// The edge's fault, or null when mod may import dep.
export function edgeFault(mod, dep) {
  const from = layerOf(mod);
  const to = layerOf(dep);
  if (to > from) return `${mod} imports ${dep}, a higher layer`;
  if (from === FEATURE && to === FEATURE && folderOf(mod) !== folderOf(dep)) {
    return `feature ${folderOf(mod)} imports feature ${folderOf(dep)} (${mod} -> ${dep})`;
  }
  return null;
}

function graph() {
  const edges = new Map();
  for (const mod of modules()) {
    const source = fs.readFileSync(path.join(WEB, mod), 'utf8');
    const deps = importsOf(source)
      .filter((s) => s.startsWith('.') && !s.includes('/vendor/'))
      .map((s) => path.relative(WEB, path.resolve(path.dirname(path.join(WEB, mod)), s)));
    edges.set(mod, deps);
  }
  return edges;
}

// The first cycle found, as a list of modules, or null.
export function findCycle(edges) {
  const state = new Map();
  const stack = [];
  const visit = (mod) => {
    state.set(mod, 'open');
    stack.push(mod);
    for (const dep of edges.get(mod) ?? []) {
      if (state.get(dep) === 'open') return [...stack.slice(stack.indexOf(dep)), dep];
      if (!state.has(dep)) {
        const cycle = visit(dep);
        if (cycle) return cycle;
      }
    }
    stack.pop();
    state.set(mod, 'done');
    return null;
  };
  for (const mod of edges.keys()) {
    if (!state.has(mod)) {
      const cycle = visit(mod);
      if (cycle) return cycle;
    }
  }
  return null;
}

test('the rules catch each kind of wrong edge and a cycle', () => {
  const cases = [
    ['view/render.js', 'core/state.js', null],
    ['open/open.js', 'view/render.js', null],
    ['open/open.js', 'open/open-rules.js', null],
    ['app.js', 'zoom/zoom.js', null],
    ['core/store.js', 'view/render.js', 'higher layer'],
    ['view/render.js', 'panels/panels.js', 'higher layer'],
    ['zoom/zoom.js', 'app.js', 'higher layer'],
    ['input/input.js', 'open/open.js', 'imports feature'],
  ];
  for (const [mod, dep, fault] of cases) {
    const got = edgeFault(mod, dep);
    if (fault === null) assert.equal(got, null, `${mod} -> ${dep}`);
    else assert.match(got ?? '', new RegExp(fault), `${mod} -> ${dep}`);
  }
  assert.deepEqual(findCycle(new Map([['a', ['b']], ['b', ['c']], ['c', ['a']]])), ['a', 'b', 'c', 'a']);
  assert.equal(findCycle(new Map([['a', ['b', 'c']], ['b', ['c']], ['c', []]])), null);
  assert.deepEqual(importsOf("import { a,\n b } from './x.js';\nexport { c } from '../y.js';\nimport './z.js';\nawait import('./w.js');"),
    ['./x.js', '../y.js', './z.js', './w.js']);
});

test('the page imports in one direction and has no cycle', () => {
  const edges = graph();
  assert.ok(edges.size > 20, 'the page modules were found');
  const faults = [];
  for (const [mod, deps] of edges) {
    for (const dep of deps) {
      if (!edges.has(dep)) faults.push(`${mod} imports missing ${dep}`);
      const fault = edgeFault(mod, dep);
      if (fault) faults.push(fault);
    }
  }
  assert.deepEqual(faults, []);
  assert.equal(findCycle(edges), null);
});

test('tests import nothing from the benchmarks', () => {
  const TESTS = fileURLToPath(new URL('../', import.meta.url));
  const files = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const full = path.join(dir, d.name);
    if (d.isDirectory()) return d.name === 'artifacts' ? [] : files(full);
    return d.name.endsWith('.js') ? [full] : [];
  });
  const faults = files(TESTS).flatMap((file) => importsOf(fs.readFileSync(file, 'utf8'))
    .filter((s) => /(^|\/)bench\//.test(s))
    .map((s) => `${path.relative(TESTS, file)} imports ${s}`));
  assert.deepEqual(faults, []);
});

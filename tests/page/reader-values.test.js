// The values the host and the page must agree on have one source,
// data/reader-values.json, and the version one place, project() in
// CMakeLists.txt: the page's generated files are what the generator makes of
// them, and no copy of a value is written anywhere else in the tree.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { hexRgb, pageModule, pageStyles, projectVersion, readValues } from '../../scripts/generate-values.js';

const ROOT = fileURLToPath(new URL('../../', import.meta.url));
const values = readValues();
const version = projectVersion();

// Where a copy would be looked for, and what is exempt: the source itself,
// the generated files, the catalogues (user texts may name a limit), and
// places that hold no code (fixtures of the fuzzers, screenshots, artefacts),
// and this file, whose examples show what a copy looks like.
const SCANNED = ['web', 'src', 'tests', 'bench', 'fuzz', 'scripts', 'cmake', 'data', 'icons',
  'README.md', 'package.json', 'CMakeLists.txt'];
const SKIPPED = new Set(['data/reader-values.json', 'web/core/values.js', 'web/core/values.css',
  'web/locales', 'fuzz/corpus', 'data/screenshots', 'tests/artifacts', 'bench/results',
  'tests/page/reader-values.test.js']);
const TEXT = /\.(js|mjs|cpp|c|h|in|css|html|json|cmake|txt|sh|md|xml|desktop)$|CMakeLists\.txt$/;

function files(rel) {
  if (SKIPPED.has(rel)) return [];
  const full = join(ROOT, rel);
  let entries;
  try {
    entries = readdirSync(full, { withFileTypes: true });
  } catch {
    return TEXT.test(rel) ? [rel] : [];
  }
  return entries.flatMap((d) => files(join(rel, d.name)));
}

// A number standing on its own: "24" in "24px" or "{6, 24," but not in "124" or "2.4".
const n = (x) => `(?<![\\w.])${String(x).replace('.', '\\.')}(?![\\d.])`;
// Three numbers in order on one line, whatever stands between them.
const triple = (a, b, c) => new RegExp(`${a}[^\\n]{0,20}?${b}[^\\n]{0,20}?${c}`, 'i');

// Each shared value as it would look copied into C++, JavaScript or CSS.
function telltales(v, ver) {
  const list = [
    ['version', new RegExp(`(?<![\\d.])${ver.replaceAll('.', '\\.')}(?![\\d.])`), 'CMakeLists.txt'],
    ['zoom limit', /\b\w*(?:(?:min|max)_?zoom|zoom_?(?:min|max))\w*\s*=\s*\d/i],
    ['stage margin', /\b\w*stage_?margin\w*\s*=\s*\d/i],
    ['shadow pad', /\b\w*shadow_?pad\w*\s*=\s*\d/i],
    ['shadow colour', triple(...v.pageShadow.rgb.map(n))],
  ];
  for (const part of v.pageShadow.parts) {
    list.push(['shadow part', new RegExp(`${n(part.offsetY)}[^\\n]{0,20}?${n(part.blur)}[^\\n]{0,40}?${n(part.alpha)}`)]);
  }
  for (const [name, paper] of Object.entries(v.papers)) {
    for (const hex of [paper.bg, paper.bgDeep]) {
      const rgb = hexRgb(hex);
      const hx = rgb.map((c) => `(?<![\\w.])(?:0x)?${c.toString(16).padStart(2, '0')}(?![\\w.])`);
      list.push([`${name} paper ${hex}`, new RegExp(`${hex}(?![0-9a-f])`, 'i')],
        [`${name} paper ${hex}`, triple(...rgb.map(n))], [`${name} paper ${hex}`, triple(...hx)]);
    }
  }
  for (const [name, bytes] of Object.entries(v.sizes)) {
    const mib = bytes / 1048576;
    list.push([name, new RegExp(n(bytes))],
      [name, new RegExp(`${n(mib)}\\s*(?:\\*\\s*(?:MIB|1048576|1024\\s*\\*\\s*1024)\\b|<<\\s*20\\b)`, 'i')]);
  }
  return list;
}

// The copies in `text` (of file `rel`), as "rel:line: what".
function copiesIn(rel, text, list) {
  const found = [];
  text.split('\n').forEach((line, i) => {
    for (const [what, re, exempt] of list) {
      if (rel !== exempt && re.test(line)) found.push(`${rel}:${i + 1}: ${what}`);
    }
  });
  return found;
}

test('the page\'s values are generated from the one source', () => {
  assert.equal(readFileSync(join(ROOT, 'web/core/values.js'), 'utf8'), pageModule(values, version),
    'web/core/values.js is stale: run scripts/build.sh or node scripts/generate-values.js');
  assert.equal(readFileSync(join(ROOT, 'web/core/values.css'), 'utf8'), pageStyles(values),
    'web/core/values.css is stale: run scripts/build.sh or node scripts/generate-values.js');
});

test('a copy of a shared value is found in each form it could take', () => {
  const v = {
    zoom: { min: 0.5, max: 4 }, stage: { margin: 48 },
    pageShadow: { rgb: [90, 70, 40], parts: [{ offsetY: 6, blur: 24, alpha: 0.28 }], pad: 48 },
    papers: { day: { bg: '#f4ecd8', bgDeep: '#eadfc4' } },
    sizes: { maxDocumentBytes: 536870912, readPieceBytes: 16777216 },
  };
  const list = telltales(v, '2.8.6');
  const cases = [
    ['export const MIN_ZOOM = 0.5;', 'zoom limit'],
    ['constexpr double kMaxZoom = 4;', 'zoom limit'],
    ['constexpr double kStageMargin = 48;', 'stage margin'],
    ['export const SHADOW_PAD = 48;', 'shadow pad'],
    ["const EDGE = 'rgba(90,70,40,0.35)';", 'shadow colour'],
    ['constexpr Rgb kShadow{90 / 255.0, 70 / 255.0, 40 / 255.0};', 'shadow colour'],
    ['  --shadow-page: 0 6px 24px rgba(0, 0, 0, 0.28);', 'shadow part'],
    ['{6, 24, 0.28}', 'shadow part'],
    ['  --paper-bg: #F4ECD8;', 'day paper #f4ecd8'],
    ['kPaper{0xf4 / 255.0, 0xec / 255.0, 0xd8 / 255.0};', 'day paper #f4ecd8'],
    ['background: rgba(244, 236, 216, 0.88);', 'day paper #f4ecd8'],
    ['export const MAX_BYTES = 512 * MIB;', 'maxDocumentBytes'],
    ['constexpr std::uint64_t kPiece = 16 << 20;', 'readPieceBytes'],
    ['inline constexpr std::uint64_t kMax = 536870912;', 'maxDocumentBytes'],
    ["export const APP_VERSION = '2.8.6';", 'version'],
    ['sudo apt install ./build/driftleaf_2.8.6_amd64.deb', 'version'],
    // not copies
    ['box-shadow: 0 8px 22px rgba(var(--shadow-rgb), 0.28);', null],
    ['export const MAX_THUMB_CHARS = 512 * 1024;', null],
    ['const zoom = 0.5 * base; // 124 px, 2.8.60', null],
    ['#f4ecd80', null],
  ];
  for (const [line, what] of cases) {
    const found = copiesIn('x.js', line, list).map((f) => f.replace(/^x\.js:1: /, ''));
    if (what) assert.ok(found.includes(what), `${line} -> ${what} (found ${found})`);
    else assert.deepEqual(found, [], line);
  }
  assert.deepEqual(copiesIn('CMakeLists.txt', 'project(driftleaf VERSION 2.8.6 LANGUAGES C CXX)', list), []);
});

test('no shared value is copied anywhere in the tree', () => {
  const list = telltales(values, version);
  const scanned = SCANNED.flatMap(files);
  assert.ok(scanned.includes('web/styles.css') && scanned.includes('src/lib/first_view_plan.cpp'), 'the tree was walked');
  const found = scanned.flatMap((rel) => copiesIn(rel, readFileSync(join(ROOT, rel), 'utf8'), list));
  assert.deepEqual(found, [], 'take these from data/reader-values.json (lib/reader_values.h, web/core/values.js) or CMakeLists.txt');
});

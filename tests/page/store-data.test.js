// The data document's load repairs, legacy import and request list, without
// a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  appendLangRequest, importLegacy, parseDocument, LANG_REQUEST_LIMIT,
} from '../../web/core/store-data.js';

// A Storage-like object over a list of [key, value] pairs, in that order.
function fakeStorage(pairs) {
  const map = new Map(pairs);
  return {
    get length() { return map.size; },
    key: (i) => [...map.keys()][i] ?? null,
    getItem: (k) => (map.has(k) ? map.get(k) : null),
  };
}

test('load keeps what is usable and repairs the rest', () => {
  const cases = [
    // [stored text, expected document, members lost, fails to parse]
    ['', { progress: {}, recents: [], settings: {} }, [], false],
    ['{"progress": {"a', { progress: {}, recents: [], settings: {} }, [], true],
    ['[1, 2]', { progress: {}, recents: [], settings: {} }, [], true],
    ['"text"', { progress: {}, recents: [], settings: {} }, [], true],
    [
      '{"progress":{"a.pdf|10":{"page":3}},"recents":{"x":1},"settings":{"spread":true}}',
      { progress: { 'a.pdf|10': { page: 3 } }, recents: [], settings: { spread: true } },
      ['recents'], false,
    ],
    [
      '{"progress":null,"recents":[{"path":"/a.pdf"}],"settings":[]}',
      { progress: {}, recents: [{ path: '/a.pdf' }], settings: {} },
      ['settings'], false,
    ],
    [
      '{"progress":[{"page":1}],"settings":"fr"}',
      { progress: {}, recents: [], settings: {} },
      ['progress', 'settings'], false,
    ],
    [
      '{"migrated":true,"later":{"kept":[1,2]},"langRequests":[{"lang":"Thai"}]}',
      { progress: {}, recents: [], settings: {}, migrated: true, later: { kept: [1, 2] }, langRequests: [{ lang: 'Thai' }] },
      [], false,
    ],
  ];
  for (const [text, expected, lost, fails] of cases) {
    const got = parseDocument(text);
    assert.deepEqual(got.data, expected, text);
    assert.deepEqual(got.lost, lost, text);
    assert.equal(got.error !== null, fails, text);
  }
});

test('unknown members, even odd names, survive a load and write round trip', () => {
  const text = '{"__proto__":{"x":1},"constructor":"c","progress":{"__proto__":{"page":2}}}';
  const { data } = parseDocument(text);
  assert.equal(Object.getPrototypeOf(data), Object.prototype);
  const written = JSON.parse(JSON.stringify(data));
  assert.deepEqual(Object.getOwnPropertyDescriptor(written, '__proto__').value, { x: 1 });
  assert.equal(written.constructor, 'c');
  assert.deepEqual(Object.getOwnPropertyDescriptor(written.progress, '__proto__').value, { page: 2 });
});

test('legacy import: stored entries win, recents only into an empty list, runs once', () => {
  const data = parseDocument('{"progress":{"a.pdf|1":{"page":9}}}').data;
  const storage = fakeStorage([
    ['tamsel:progress:a.pdf|1', '{"page":2}'],
    ['tamsel:progress:b.pdf|2', '{"page":5,"zoom":1.5}'],
    ['tamsel:recents', '[{"path":"/b.pdf","name":"b.pdf","ts":7}]'],
    ['other', 'x'],
  ]);
  assert.equal(importLegacy(data, storage), true);
  assert.deepEqual(data.progress, { 'a.pdf|1': { page: 9 }, 'b.pdf|2': { page: 5, zoom: 1.5 } });
  assert.deepEqual(data.recents, [{ path: '/b.pdf', name: 'b.pdf', ts: 7 }]);
  assert.equal(data.migrated, true);

  const later = fakeStorage([['tamsel:progress:c.pdf|3', '{"page":4}']]);
  assert.equal(importLegacy(data, later), false);
  assert.equal(data.progress['c.pdf|3'], undefined);
});

test('legacy import leaves a non-empty recent list and unusable items alone', () => {
  const cases = [
    // [legacy items, stored recents, expected progress, expected recents]
    [[['tamsel:recents', '[{"path":"/old.pdf"}]']], [{ path: '/new.pdf' }], {}, [{ path: '/new.pdf' }]],
    [[['tamsel:recents', '{"path":"/old.pdf"}']], [], {}, []],
    [[['tamsel:progress:n|1', 'null'], ['tamsel:progress:m|1', '{"page":3}']], [], { 'm|1': { page: 3 } }, []],
    // A damaged item ends the import; what came before it stays.
    [[['tamsel:progress:a|1', '{"page":1}'], ['tamsel:progress:b|1', '{bad'], ['tamsel:progress:c|1', '{"page":3}']],
      [], { 'a|1': { page: 1 } }, []],
  ];
  for (const [items, recents, progress, expectedRecents] of cases) {
    const data = { progress: {}, recents, settings: {} };
    importLegacy(data, fakeStorage(items));
    assert.deepEqual(data.progress, progress, JSON.stringify(items));
    assert.deepEqual(data.recents, expectedRecents, JSON.stringify(items));
    assert.equal(data.migrated, true);
  }
});

test('the language-request list keeps the newest fifty', () => {
  const data = { progress: {}, recents: [], settings: {} };
  for (let i = 1; i <= LANG_REQUEST_LIMIT + 1; i += 1) appendLangRequest(data, { lang: `L${i}`, note: '', ui: 'en', ts: i });
  assert.equal(data.langRequests.length, LANG_REQUEST_LIMIT);
  assert.equal(data.langRequests[0].lang, 'L2');
  assert.equal(data.langRequests.at(-1).lang, `L${LANG_REQUEST_LIMIT + 1}`);
});

// Pure rules of the navigation panels: the outline's rows, usable bookmarks,
// marking, ribbon offsets and the jump box's input.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { flattenOutline, rowIndent } from '../../web/panels/outline-rules.js';
import { destinationRef } from '../../web/view/destination.js';
import { usableBookmarks, toggledBookmarks, ribbonOffset } from '../../web/panels/bookmark-rules.js';
import { jumpTarget } from '../../web/panels/jump-rules.js';

test('the outline flattens depth first with depths; odd entries and titles survive', () => {
  const outline = [
    { title: 'A', items: [{ title: 'A.1', items: [{ title: 'A.1.a', items: [] }] }, { title: 'A.2' }] },
    null,
    { title: '', items: [{ title: '<img src=x onerror=alert(1)>' }] },
    { title: 42 },
  ];
  const rows = flattenOutline(outline).map((r) => [r.title, r.depth]);
  assert.deepEqual(rows, [
    ['A', 0], ['A.1', 1], ['A.1.a', 2], ['A.2', 1], [null, 0], ['<img src=x onerror=alert(1)>', 1], [null, 0],
  ]);
  assert.deepEqual([rowIndent(0), rowIndent(1), rowIndent(2)], [14, 30, 46]);
  for (const none of [null, undefined, [], 'x']) assert.deepEqual(flattenOutline(none), []);
});

test('a very deep outline flattens without exhausting the stack', () => {
  let deep = { title: 'leaf' };
  for (let i = 0; i < 50000; i++) deep = { title: `level ${i}`, items: [deep] };
  const rows = flattenOutline([deep]);
  assert.equal(rows.length, 50001);
  assert.equal(rows.at(-1).depth, 50000);
});

test('destination references', () => {
  const ref = { num: 12, gen: 0 };
  const cases = [[[ref, { name: 'XYZ' }], ref], [[0, { name: 'Fit' }], 0], [[null, { name: 'Fit' }], null], [[], null], [null, null], ['name', null]];
  for (const [dest, want] of cases) assert.equal(destinationRef(dest), want, JSON.stringify(dest));
});

test('usable bookmarks: whole pages of the document, ascending, once', () => {
  const cases = [
    [[7, 3], 10, [3, 7]],
    [[3, 3, 1], 10, [1, 3]],
    [[0, -2, 2.5, '4', 11, null, 5, NaN, 10], 10, [5, 10]],
    [{ 3: true }, 10, []],
    ['3,7', 10, []],
    [undefined, 10, []],
  ];
  for (const [stored, n, want] of cases) assert.deepEqual(usableBookmarks(stored, n), want, JSON.stringify(stored));
});

test('marking and unmarking a page', () => {
  const steps = [[7, [7], true], [3, [3, 7], true], [7, [3], false], [3, [], false]];
  let list = [];
  for (const [page, want, added] of steps) {
    const r = toggledBookmarks(list, page);
    assert.deepEqual(r, { list: want, added }, `page ${page}`);
    list = r.list;
  }
});

test('ribbon offsets: the style sheet in a one-page view, per page in a spread', () => {
  assert.equal(ribbonOffset(0, 1), null);
  assert.equal(ribbonOffset(0, 2), '53.5%');
  assert.equal(ribbonOffset(1, 2), '3.5%');
});

test('the jump box takes plain page numbers of the document only', () => {
  const cases = [
    ['1', 1], ['12', 12], [' 7 ', 7], ['007', 7],
    ['', null], ['0', null], ['-3', null], ['2.9', null], ['13', null], ['1e1', null], ['abc', null], ['+2', null],
    ['99999999999999999999', null],
  ];
  for (const [text, want] of cases) assert.equal(jumpTarget(text, 12), want, JSON.stringify(text));
});

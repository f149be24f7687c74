// The pure rules of searching a document: reading order from the page the
// search began on, matches spread over text pieces, the match's number in
// the document, and what the count says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageAt, positionOf, matchPieces, matchOrdinal, countMessage } from '../../web/find/find-rules.js';

test('pages are read from the starting page round to the one before it', () => {
  const cases = [
    [1, 4, [1, 2, 3, 4]],
    [3, 4, [3, 4, 1, 2]],
    [4, 4, [4, 1, 2, 3]],
    [1, 1, [1]],
  ];
  for (const [start, n, order] of cases) {
    assert.deepEqual(order.map((_, k) => pageAt(k, start, n)), order, `start ${start}`);
    assert.deepEqual(order.map((p) => positionOf(p, start, n)), order.map((_, k) => k), `start ${start}`);
  }
});

test('a match is split over the pieces it spans', () => {
  const texts = ['Hello ', 'wor', '', 'ld again'];
  const cases = [
    [0, 5, [{ index: 0, start: 0, end: 5 }]],
    [6, 5, [{ index: 1, start: 0, end: 3 }, { index: 3, start: 0, end: 2 }]],
    [4, 4, [{ index: 0, start: 4, end: 6 }, { index: 1, start: 0, end: 2 }]],
    [12, 5, [{ index: 3, start: 3, end: 8 }]],
    [40, 2, []],
  ];
  for (const [pos, len, want] of cases) assert.deepEqual(matchPieces(texts, pos, len), want, `${pos}+${len}`);
});

test('the number of a match counts the pages before it, once they are read', () => {
  const counts = [undefined, 2, 0, 3, undefined];
  assert.equal(matchOrdinal(counts, 1, 0), 1);
  assert.equal(matchOrdinal(counts, 3, 1), 4);
  assert.equal(matchOrdinal(counts, 5, 0), 0, 'page 4 is unread');
  assert.equal(matchOrdinal([undefined, undefined, 1], 2, 0), 0, 'page 1 is unread');
});

test('the count: progress, matches, none, and a document without text', () => {
  const base = { query: 'fox', numPages: 10, anyText: true };
  const cases = [
    [{ ...base, query: '' , read: 10, total: 0, current: 0 }, null],
    [{ ...base, read: 3, total: 0, current: 0 }, { key: 'findProgress', params: { total: 0, pct: 30 } }],
    [{ ...base, read: 3, total: 5, current: 2 }, { key: 'findCountReading', params: { current: 2, total: 5, pct: 30 } }],
    [{ ...base, read: 10, total: 41, current: 3 }, { key: 'findCount', params: { current: 3, total: 41 } }],
    [{ ...base, read: 10, total: 0, current: 0 }, { key: 'findNone', params: {} }],
    [{ ...base, read: 10, total: 0, current: 0, anyText: false }, { key: 'findNoText', params: {} }],
    [{ ...base, read: 4, total: 0, current: 0, anyText: false }, { key: 'findProgress', params: { total: 0, pct: 40 } }],
  ];
  for (const [input, want] of cases) assert.deepEqual(countMessage(input), want, JSON.stringify(input));
});

// The recent list's rules: adding, moving, removing, late covers, and what the
// grid takes from a data.json that may have been edited by hand.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  RECENT_LIMIT, THUMB_LAZY_MAX_BYTES, withRecent, withoutRecent, withLearnt, cardOf, gridCards,
  wantsBackgroundCover, thumbScale, isJpegDataUrl,
} from '../../web/recents/recent-rules.js';

const JPEG = 'data:image/jpeg;base64,/9j/4AAQSkZJRg==';
const entry = (i, extra = {}) => ({ path: `/books/b${i}.pdf`, name: `b${i}.pdf`, ts: i, size: 100 + i, thumb: JPEG, ...extra });
// Newest first: b20 .. b1.
const full = () => Array.from({ length: RECENT_LIMIT }, (_, i) => entry(RECENT_LIMIT - i));

test('adding and moving entries', () => {
  const list = full();
  const added = withRecent(list, { path: '/books/new.pdf', name: 'new.pdf', size: 7, thumb: JPEG }, 1000);
  assert.equal(added.length, RECENT_LIMIT, 'the 21st document keeps the list at 20');
  assert.deepEqual(added[0], { path: '/books/new.pdf', name: 'new.pdf', ts: 1000, size: 7, thumb: JPEG });
  assert.equal(added.at(-1).path, '/books/b2.pdf', 'the oldest entry went');
  assert.equal(list.length, RECENT_LIMIT, 'the stored list is not changed in place');

  const fifth = list[4];
  const cover = 'data:image/jpeg;base64,AAAA';
  const moved = withRecent(list, { path: fifth.path, name: fifth.name, size: fifth.size, thumb: cover }, 2000);
  assert.deepEqual(moved.map((e) => e.path), [fifth.path, ...list.filter((e) => e !== fifth).map((e) => e.path)]);
  assert.equal(moved[0].ts, 2000);
  assert.equal(moved[0].thumb, cover);

  // A failed capture (no cover) and an unknown size keep what the entry had.
  const kept = withRecent(list, { path: fifth.path, name: fifth.name }, 3000);
  assert.equal(kept[0].thumb, JPEG);
  assert.equal(kept[0].size, fifth.size);

  const cased = withRecent([entry(1)], { path: '/books/B1.pdf', name: 'B1.pdf', size: 1 }, 4000);
  assert.deepEqual(cased.map((e) => e.path), ['/books/B1.pdf', '/books/b1.pdf'], 'letter case makes two entries');

  assert.deepEqual(withRecent('not a list', { path: '/a.pdf', name: 'a.pdf' }, 5).map((e) => e.path), ['/a.pdf']);
  assert.deepEqual(withRecent(list, { path: '', name: 'x' }, 5), list, 'no path, no change');
});

test('removing entries and covers that arrive late', () => {
  const list = full();
  assert.deepEqual(withoutRecent(list, list[3].path).map((e) => e.path), list.filter((_, i) => i !== 3).map((e) => e.path));

  const older = [entry(1, { thumb: undefined, size: undefined })];
  const sized = withLearnt(older, '/books/b1.pdf', { size: 55 });
  assert.deepEqual(sized, [{ path: '/books/b1.pdf', name: 'b1.pdf', ts: 1, size: 55, thumb: undefined }]);
  assert.deepEqual(withLearnt(sized, '/books/b1.pdf', { thumb: JPEG, size: undefined })[0].size, 55);
  assert.equal(withLearnt(sized, '/books/b1.pdf', { thumb: JPEG })[0].thumb, JPEG);
  // The entry was removed while its cover loaded: nothing to apply.
  assert.equal(withLearnt(withoutRecent(list, '/books/b1.pdf'), '/books/b1.pdf', { thumb: JPEG, size: 55 }), null);
});

test('the grid shows entries fit to show, at most twelve, and only JPEG covers', () => {
  const long = 'x'.repeat(5000);
  const cases = [
    [entry(1), { path: '/books/b1.pdf', name: 'b1.pdf', thumb: JPEG, size: 101 }],
    [entry(1, { thumb: undefined }), { path: '/books/b1.pdf', name: 'b1.pdf', thumb: null, size: 101 }],
    [entry(1, { thumb: 'data:image/svg+xml;base64,PHN2Zz4=' }), { path: '/books/b1.pdf', name: 'b1.pdf', thumb: null, size: 101 }],
    [entry(1, { thumb: 'javascript:alert(1)' }), { path: '/books/b1.pdf', name: 'b1.pdf', thumb: null, size: 101 }],
    [entry(1, { thumb: `${JPEG}"><img src=x>` }), { path: '/books/b1.pdf', name: 'b1.pdf', thumb: null, size: 101 }],
    [entry(1, { path: undefined }), null],
    [entry(1, { path: 42 }), null],
    [entry(1, { path: long }), null],
    [entry(1, { name: '' }), null],
    [entry(1, { name: ['<b>x</b>'] }), null],
    [entry(1, { name: long }), null],
    [entry(1, { thumb: 7 }), null],
    [entry(1, { thumb: `data:image/jpeg;base64,${'A'.repeat(600 * 1024)}` }), null],
    [null, null],
    ['/books/b1.pdf', null],
  ];
  for (const [stored, card] of cases) assert.deepEqual(cardOf(stored), card, JSON.stringify(stored)?.slice(0, 80));

  const list = [null, ...full()];
  assert.deepEqual(gridCards(list).map((c) => c.path), full().slice(0, 12).map((e) => e.path));
  assert.deepEqual(gridCards({ recents: 1 }), []);
  assert.equal(isJpegDataUrl(JPEG), true);
});

test('background covers skip files over 80 MiB, and covers are at most 140 px wide', () => {
  assert.equal(wantsBackgroundCover({ size: THUMB_LAZY_MAX_BYTES }), true);
  assert.equal(wantsBackgroundCover({ size: THUMB_LAZY_MAX_BYTES + 1 }), false);
  assert.equal(wantsBackgroundCover({}), true, 'an unknown size is asked for');
  assert.deepEqual([612, 140, 100].map(thumbScale), [140 / 612, 1, 1]);
});

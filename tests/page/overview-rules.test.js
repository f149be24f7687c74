// The page overview's rules: what keys do, how the mark moves in the grid,
// which pages are built and drawn first, and where the list scrolls.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ROW_HEIGHT, CELL_WIDTH, MAX_LIVE_THUMBS, columnsFor, overviewKey, moveMark, pagesInRows, scrollToShow,
  centredScroll, paintOrder, thumbScale,
} from '../../web/overview/overview-rules.js';

const key = (k, mods = {}) => ({ key: k, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...mods });

test('keys in the overview: moves, choosing, closing, and the rest kept from the reader', () => {
  const cases = [
    [key('ArrowLeft'), { move: 'left' }],
    [key('ArrowDown', { shiftKey: true }), { move: 'down' }],
    [key('PageDown'), { move: 'pageDown' }],
    [key('Home'), { move: 'first' }],
    [key('End', { ctrlKey: true }), { move: 'last' }],
    [key('ArrowRight', { ctrlKey: true }), null],
    [key('ArrowUp', { altKey: true }), null],
    [key('Enter'), 'choose'],
    [key(' '), 'choose'],
    [key('Escape'), 'close'],
    [key('o'), 'close'],
    [key('O', { shiftKey: true }), 'close'],
    [key('o', { ctrlKey: true }), null],
    [key('n'), null],
    [key('Tab'), null],
  ];
  for (const [e, want] of cases) assert.deepEqual(overviewKey(e), want, JSON.stringify(e));
});

test('the mark moves within the grid and stops at its edges', () => {
  // 10 pages in 4 columns: rows 1-4, 5-8, 9-10; two rows in view.
  const grid = { count: 10, columns: 4, pageRows: 2 };
  const cases = [
    [1, 'left', 1], [1, 'right', 2], [4, 'right', 5], [10, 'right', 10],
    [6, 'up', 2], [2, 'up', 2], [2, 'down', 6],
    [7, 'down', 10], // no page below in the short last row: the last page
    [9, 'down', 9],
    [7, 'pageDown', 10], [3, 'pageDown', 10], [2, 'pageDown', 10], [1, 'pageDown', 9],
    [10, 'pageUp', 2], [6, 'pageUp', 2],
    [6, 'first', 1], [6, 'last', 10],
  ];
  for (const [mark, move, want] of cases) assert.equal(moveMark(mark, move, grid), want, `${mark} ${move}`);
  // Rows that run right to left turn the sideways keys round.
  assert.equal(moveMark(5, 'left', { ...grid, rtl: true }), 6);
  assert.equal(moveMark(5, 'right', { ...grid, rtl: true }), 4);
  // A one-page document and a single column.
  for (const move of ['left', 'right', 'up', 'down', 'pageUp', 'pageDown', 'first', 'last']) {
    assert.equal(moveMark(1, move, { count: 1, columns: 5 }), 1, move);
  }
  assert.equal(moveMark(3, 'down', { count: 5, columns: 1 }), 4);
  assert.equal(moveMark(9000, 'pageDown', { count: 10000, columns: 7, pageRows: 3 }), 9021);
});

test('the cells built are the rows in view and the rows around them, never past the document', () => {
  const cases = [
    // top, height, count, columns, extra rows, want
    [0, 3 * ROW_HEIGHT, 1000, 7, 0, { first: 1, last: 21 }],
    [0, 3 * ROW_HEIGHT, 1000, 7, 1, { first: 1, last: 28 }],
    [ROW_HEIGHT * 10 + 5, 2 * ROW_HEIGHT, 1000, 7, 1, { first: 64, last: 98 }],
    [0, 900, 1, 7, 1, { first: 1, last: 1 }],
    [ROW_HEIGHT * 1427, 3 * ROW_HEIGHT, 10000, 7, 1, { first: 9983, last: 10000 }],
    [-40, 0, 12, 4, 0, { first: 1, last: 4 }],
  ];
  for (const [top, height, count, columns, extraRows, want] of cases) {
    assert.deepEqual(pagesInRows(top, height, { count, columns, extraRows }), want, `${top} ${count}`);
  }
  assert.equal(columnsFor(0), 1);
  assert.equal(columnsFor(CELL_WIDTH * 7 + 30), 7);
});

test('scrolling shows the mark with the least movement, or puts it in the middle', () => {
  const h = 3 * ROW_HEIGHT;
  assert.equal(scrollToShow(5, 0, h, 4), 0, 'row 1 is in view');
  assert.equal(scrollToShow(13, 0, h, 4), ROW_HEIGHT, 'row 3 comes in at the bottom');
  assert.equal(scrollToShow(1, 2 * ROW_HEIGHT, h, 4), 0, 'row 0 comes in at the top');
  assert.equal(centredScroll(1, h, { count: 100, columns: 4 }), 0);
  assert.equal(centredScroll(41, h, { count: 100, columns: 4 }), 9 * ROW_HEIGHT);
  assert.equal(centredScroll(100, h, { count: 100, columns: 4 }), 22 * ROW_HEIGHT, 'held at the last rows');
  assert.equal(centredScroll(1, h, { count: 1, columns: 4 }), 0);
});

test('pictures on screen are drawn first, then those below, then above, within the bound', () => {
  assert.deepEqual(paintOrder({ first: 5, last: 8 }, { first: 1, last: 12 }), [5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4]);
  assert.deepEqual(paintOrder({ first: 1, last: 1 }, { first: 1, last: 1 }), [1]);
  assert.deepEqual(paintOrder({ first: 5, last: 8 }, { first: 1, last: 12 }, 6), [5, 6, 7, 8, 9, 10]);
  const huge = paintOrder({ first: 1, last: 400 }, { first: 1, last: 500 });
  assert.equal(huge.length, MAX_LIVE_THUMBS);
});

test('a thumbnail fits its box whatever the page shape', () => {
  assert.equal(thumbScale(612, 792), 120 / 612, 'Letter: as wide as the box');
  assert.equal(thumbScale(595, 842), 160 / 842, 'A4: as high as the box');
  assert.equal(thumbScale(792, 612), 120 / 792);
  assert.equal(thumbScale(100, 10000), 160 / 10000);
});

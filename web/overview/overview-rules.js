// The page overview's rules: the grid's shape, what the keys do to the
// mark, which pages are built as cells and in which order their
// thumbnails are drawn. Pure functions over numbers; the DOM component
// (overview-grid.js) and the thumbnail painter feed them.

// A cell's width and a row's height, in CSS px: a thumbnail box, its
// number below it and the space around them.
export const CELL_WIDTH = 140;
export const ROW_HEIGHT = 204;

// The box a thumbnail is fitted into, in CSS px.
export const THUMB_BOX = Object.freeze({ width: 120, height: 160 });

// Rows built above and below those on screen, so a short scroll shows
// cells (and often their pictures) at once.
export const OVERSCAN_ROWS = 1;

// The most thumbnail canvases alive at once, on screen or kept for a
// scroll back; each is at most THUMB_BOX times the device-pixel ratio
// squared, 4 bytes a pixel (75 KiB at ratio 1).
export const MAX_LIVE_THUMBS = 120;

// Columns of the grid in a list `width` px wide (at least one).
export const columnsFor = (width) => Math.max(1, Math.floor(width / CELL_WIDTH));

// Rows needed for `count` pages in `columns` columns.
export const rowsFor = (count, columns) => Math.ceil(count / columns);

// Whole rows that fit in a view `height` px high (at least one).
export const rowsInView = (height) => Math.max(1, Math.floor(height / ROW_HEIGHT));

// The cell's row and column (from 0) of page `page`.
export const cellOf = (page, columns) => ({ row: Math.floor((page - 1) / columns), column: (page - 1) % columns });

// What a key does in the overview: {move} for a key that moves the mark,
// "choose", "close", or null (the overview keeps the key from the reader
// and does nothing with it).
const MOVES = new Map([
  ['ArrowLeft', 'left'], ['ArrowRight', 'right'], ['ArrowUp', 'up'], ['ArrowDown', 'down'],
  ['Home', 'first'], ['End', 'last'], ['PageUp', 'pageUp'], ['PageDown', 'pageDown'],
]);

export function overviewKey(e) {
  if (e.altKey || e.metaKey) return null;
  if (e.key === 'Escape') return 'close';
  if ((e.key === 'o' || e.key === 'O') && !e.ctrlKey) return 'close';
  if ((e.key === 'Enter' || e.key === ' ') && !e.ctrlKey) return 'choose';
  const move = MOVES.get(e.key);
  if (!move || (e.ctrlKey && move !== 'first' && move !== 'last')) return null;
  return { move };
}

// The page in the same column `rows` rows down (up when negative), held
// to the first and last row; in a short last row, the last page.
function rowStep(mark, rows, { count, columns }) {
  const { row, column } = cellOf(mark, columns);
  const lastRow = rowsFor(count, columns) - 1;
  const to = Math.min(lastRow, Math.max(0, row + rows));
  return Math.min(count, to * columns + column + 1);
}

// The mark after `move`, in a grid of `count` pages in `columns` columns of
// which `pageRows` rows are in view; `rtl` when the rows run right to left.
export function moveMark(mark, move, { count, columns, pageRows = 1, rtl = false }) {
  const clamp = (p) => Math.min(count, Math.max(1, p));
  const grid = { count, columns };
  switch (move) {
    case 'left': return clamp(mark + (rtl ? 1 : -1));
    case 'right': return clamp(mark + (rtl ? -1 : 1));
    case 'up': return rowStep(mark, -1, grid);
    case 'down': return rowStep(mark, 1, grid);
    case 'pageUp': return rowStep(mark, -pageRows, grid);
    case 'pageDown': return rowStep(mark, pageRows, grid);
    case 'first': return 1;
    case 'last': return count;
    default: return clamp(mark);
  }
}

// The pages (first and last, inclusive) whose rows meet the part of the
// list from `top` to `top + height`, widened by `extraRows` rows each way.
export function pagesInRows(top, height, { count, columns, extraRows = 0 }) {
  const lastRow = rowsFor(count, columns) - 1;
  const firstRow = Math.max(0, Math.floor(Math.max(0, top) / ROW_HEIGHT) - extraRows);
  const endRow = Math.min(lastRow, Math.floor((Math.max(0, top) + Math.max(1, height) - 1) / ROW_HEIGHT) + extraRows);
  return { first: firstRow * columns + 1, last: Math.min(count, (endRow + 1) * columns) };
}

// The scroll position that shows the whole row of page `mark`, moving as
// little as possible from `top`.
export function scrollToShow(mark, top, height, columns) {
  const rowTop = cellOf(mark, columns).row * ROW_HEIGHT;
  if (rowTop < top) return rowTop;
  if (rowTop + ROW_HEIGHT > top + height) return Math.max(0, rowTop + ROW_HEIGHT - height);
  return top;
}

// The scroll position that puts the row of page `mark` in the middle of a
// list `height` px high, as far as the rows reach.
export function centredScroll(mark, height, { count, columns }) {
  const rowTop = cellOf(mark, columns).row * ROW_HEIGHT;
  const end = Math.max(0, rowsFor(count, columns) * ROW_HEIGHT - height);
  return Math.min(end, Math.max(0, Math.round(rowTop - (height - ROW_HEIGHT) / 2)));
}

// The order in which thumbnails are drawn: the pages on screen first, top
// to bottom, then the built rows below them, then those above; at most
// `limit` pages (so that every picture drawn can stay alive).
export function paintOrder(visible, built, limit = MAX_LIVE_THUMBS) {
  const order = [];
  const take = (from, to) => {
    for (let p = from; p <= to && order.length < limit; p++) order.push(p);
  };
  take(visible.first, visible.last);
  take(visible.last + 1, built.last);
  take(built.first, visible.first - 1);
  return order;
}

// A thumbnail's scale (CSS px per page unit) for a page of `width` x
// `height` units fitted into `box`.
export const thumbScale = (width, height, box = THUMB_BOX) => Math.min(box.width / width, box.height / height);

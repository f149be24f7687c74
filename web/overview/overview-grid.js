// The overview's list of pages: a listbox with one option per page, of
// which only the rows on screen and OVERSCAN_ROWS rows each way are built
// (a 10,000-page document has a few dozen cells at any time), laid out in
// rows of fixed height below one another. The marked page is the selected
// option and the list's active descendant.
import { el } from '../core/dom.js';
import {
  CELL_WIDTH, ROW_HEIGHT, OVERSCAN_ROWS, columnsFor, rowsFor, rowsInView, cellOf, pagesInRows,
  scrollToShow, centredScroll, thumbScale,
} from './overview-rules.js';

const cellId = (page) => `overviewPage${page}`;

export class PageGrid {
  // `list`: the listbox element; `count`: the document's pages; `label(n)`:
  // a page's accessible name; `unit`: a page's size in page units, for the
  // blank paper shown until a page's own picture is drawn.
  constructor(list, count, { label, unit }) {
    this.list = list;
    this.count = count;
    this.label = label;
    const scale = thumbScale(unit.width, unit.height);
    this.blank = { width: Math.round(unit.width * scale), height: Math.round(unit.height * scale) };
    this.cells = new Map(); // page -> cell
    this.mark = 1;
    this.columns = 1;
    this.offset = 0;
    this.sizer = el('div', 'overview-sizer');
    this.sizer.setAttribute('role', 'none');
    list.replaceChildren(this.sizer);
    list.setAttribute('aria-setsize', String(count));
    list.scrollTop = 0;
  }

  // Rows that fit in the list as it is shown.
  get pageRows() {
    return rowsInView(this.list.clientHeight);
  }

  // Measures the list: the columns, the centring offset and the height of
  // all rows; cells already built move to their new places.
  layout() {
    const width = this.list.clientWidth;
    this.columns = columnsFor(width);
    this.offset = Math.max(0, Math.floor((width - this.columns * CELL_WIDTH) / 2));
    this.sizer.style.height = `${rowsFor(this.count, this.columns) * ROW_HEIGHT}px`;
    for (const [page, cell] of this.cells) this.position(cell, page);
  }

  position(cell, page) {
    const { row, column } = cellOf(page, this.columns);
    cell.style.top = `${row * ROW_HEIGHT}px`;
    cell.style.insetInlineStart = `${this.offset + column * CELL_WIDTH}px`;
  }

  build(page) {
    const cell = el('div', 'overview-cell');
    cell.id = cellId(page);
    cell.dataset.page = String(page);
    cell.setAttribute('role', 'option');
    cell.setAttribute('aria-posinset', String(page));
    cell.setAttribute('aria-setsize', String(this.count));
    cell.setAttribute('aria-label', this.label(page));
    cell.setAttribute('aria-selected', page === this.mark ? 'true' : 'false');
    const frame = el('div', 'overview-frame');
    const paper = el('div', 'overview-paper');
    paper.style.width = `${this.blank.width}px`;
    paper.style.height = `${this.blank.height}px`;
    frame.append(paper);
    const number = el('span', 'overview-number', String(page));
    number.setAttribute('aria-hidden', 'true');
    cell.append(frame, number);
    this.position(cell, page);
    return cell;
  }

  // The pages on screen and the pages built, as {first, last} each.
  ranges() {
    const { scrollTop, clientHeight } = this.list;
    const grid = { count: this.count, columns: this.columns };
    return {
      visible: pagesInRows(scrollTop, clientHeight, grid),
      built: pagesInRows(scrollTop, clientHeight, { ...grid, extraRows: OVERSCAN_ROWS }),
    };
  }

  // Builds the cells of the rows in reach and takes the others away;
  // `fill(page)` gives a new cell's picture, if one is alive. Returns the
  // ranges.
  update(fill) {
    const ranges = this.ranges();
    const { first, last } = ranges.built;
    for (const [page, cell] of this.cells) {
      if (page < first || page > last) {
        cell.remove();
        this.cells.delete(page);
      }
    }
    const fragment = document.createDocumentFragment();
    for (let page = first; page <= last; page++) {
      if (!this.cells.has(page)) {
        const cell = this.build(page);
        this.cells.set(page, cell);
        fragment.append(cell);
      }
      // Asked for every cell in reach, so that its picture counts as used.
      const canvas = fill(page);
      if (canvas) this.show(page, canvas);
    }
    this.sizer.append(fragment);
    this.list.setAttribute('aria-activedescendant', cellId(this.mark));
    return ranges;
  }

  // Puts a drawn picture into its page's cell, if the cell is built.
  show(page, canvas) {
    const paper = this.cells.get(page)?.querySelector('.overview-paper');
    if (!paper) return false;
    if (paper.firstElementChild === canvas) return true;
    paper.style.width = canvas.style.width;
    paper.style.height = canvas.style.height;
    paper.replaceChildren(canvas);
    paper.classList.add('drawn');
    return true;
  }

  // Marks `page` and scrolls its row into view, to the middle of the list
  // with `centre`; the caller updates the cells afterwards.
  setMark(page, { centre = false } = {}) {
    this.cells.get(this.mark)?.setAttribute('aria-selected', 'false');
    this.mark = page;
    this.cells.get(page)?.setAttribute('aria-selected', 'true');
    const { scrollTop, clientHeight } = this.list;
    const top = centre
      ? centredScroll(page, clientHeight, { count: this.count, columns: this.columns })
      : scrollToShow(page, scrollTop, clientHeight, this.columns);
    if (top !== scrollTop) this.list.scrollTop = top;
  }

  // Names the built cells again (the language changed).
  relabel() {
    for (const [page, cell] of this.cells) cell.setAttribute('aria-label', this.label(page));
  }

  // Takes every cell away.
  clear() {
    this.cells.clear();
    this.list.replaceChildren();
    this.list.removeAttribute('aria-activedescendant');
  }
}

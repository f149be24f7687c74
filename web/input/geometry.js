// Pointer geometry of the reader: positions mapped into the frame of the
// (possibly turned) interface, the click strips, the thirds of a page, the
// top-bar reveal and the edge hints. Pure functions over numbers and
// rectangles; web/input.js feeds them from events and the DOM.

export const TURN_EDGE = 0.1;
export const EDGE_HINT_PX = 56;
export const TOPBAR_REVEAL_PX = 56;
export const TOPBAR_HIDE_PX = 90;

// Logical pointer position for rotation 0, 90 or 270. `rect` is the
// on-screen rectangle of the interface (`viewport`), `innerWidth` the
// window's inner width, (x, y) the pointer's window position.
// Returns { xFraction, x, y, width }.
export function logicalPoint(rotation, rect, innerWidth, x, y) {
  if (rotation === 90) {
    return {
      xFraction: (y - rect.top) / rect.height,
      x: y - rect.top,
      y: innerWidth - x,
      width: rect.height,
    };
  }
  if (rotation === 270) {
    return {
      xFraction: 1 - (y - rect.top) / rect.height,
      x: rect.bottom - y,
      y: x,
      width: rect.height,
    };
  }
  return {
    xFraction: (x - rect.left) / rect.width,
    x: x - rect.left,
    y,
    width: rect.width,
  };
}

// Turn direction of a click at a logical horizontal fraction: -1 in the
// left strip, 1 in the right strip, 0 elsewhere.
export function stripDirection(xFraction) {
  if (xFraction < TURN_EDGE) return -1;
  if (xFraction > 1 - TURN_EDGE) return 1;
  return 0;
}

// The third of a page for a vertical fraction of its on-screen height.
export function pageClickPart(fraction) {
  if (fraction < 1 / 3) return 'top';
  if (fraction < 2 / 3) return 'middle';
  return 'bottom';
}

// Whether window position (x, y) lies in rect, edges included.
export function pointInRect(x, y, rect) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

// What pointer movement at logical distance y from the top does to the top
// bar: "show", "hide" or null (no change). `barHeld` is true while the
// jump box is open or its field has focus.
export function topBarChange(y, barHeld) {
  if (y < TOPBAR_REVEAL_PX) return 'show';
  if (y > TOPBAR_HIDE_PX && !barHeld) return 'hide';
  return null;
}

// Which edge hints are near for logical x in an interface `width` wide.
export function edgeHintsNear(x, width) {
  return { left: x < EDGE_HINT_PX, right: x > width - EDGE_HINT_PX };
}

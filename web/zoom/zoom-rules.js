// Rules of part zoom and the zoom level: when a part request is refused,
// which part a request leads to, the size and scale of a part's section,
// and the zoom steps of the wheel. Pure functions over numbers.
import { readerValues } from '../core/values.js';

export const { min: MIN_ZOOM, max: MAX_ZOOM } = readerValues.zoom;
export const WHEEL_STEP = 1.1;
export const WHEEL_RENDER_DELAY_MS = 160;

export const PARTS = ['top', 'middle', 'bottom'];

// Part to the message key of its name and the key letter that toggles it.
export const PART_ZOOM_KEY = { top: 'partTop', middle: 'partMiddle', bottom: 'partBottom' };
export const PART_ZOOM_LETTER = { top: 'U', middle: 'M', bottom: 'L' };

// Why a part request is refused, as a message key, or null when it may act.
export function partRefusal({ rotation, spread }) {
  if (rotation !== 0) return 'partZoomLandscapeOnly';
  if (spread) return 'partZoomNoSpread';
  return null;
}

// The part shown after a request for `requested` while `active` is shown:
// the same part again returns to the full page, another switches to it.
export function nextPart(active, requested) {
  return active === requested ? null : requested;
}

export function clampZoom(z) {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));
}

// The zoom after one Ctrl+wheel step: up for a wheel turned away from the
// reader (negative delta), down otherwise.
export function wheelZoom(zoom, deltaY) {
  return clampZoom(deltaY < 0 ? zoom * WHEEL_STEP : zoom / WHEEL_STEP);
}

// The zoom label's percentage.
export const zoomPercent = (zoom) => Math.round(zoom * 100);

// A part's section of a page pageWidth x pageHeight units (at scale 1)
// shown in an area availWidth x availHeight CSS pixels: the section scale
// (one third of the page as large as the area allows, whatever the zoom
// level), the section's CSS size, and where its band starts, as a fraction
// of the page's height.
export function partSection({ pageWidth, pageHeight, availWidth, availHeight, part }) {
  const scale = Math.min(availWidth / pageWidth, (3 * availHeight) / pageHeight);
  const widthLimited = availWidth / pageWidth <= (3 * availHeight) / pageHeight;
  return {
    scale,
    width: widthLimited ? availWidth : pageWidth * scale,
    height: (pageHeight * scale) / 3,
    top: PARTS.indexOf(part) / 3,
  };
}

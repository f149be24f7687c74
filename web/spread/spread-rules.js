// Rules of the spread switch and of scanned-spread detection: which pages
// are sampled, how one small rendering of a page is measured (a light
// binding gutter down the middle between two inked halves of like weight),
// and when a document counts as scanned two-page spreads. Pure functions
// over numbers and pixel arrays; web/spread/spread.js feeds them.

// Page width over height at and above which a page may be a scanned spread,
// and at and above which it may be a strong one.
export const PRE_SPREAD_MIN_RATIO = 1.22;
export const PRE_SPREAD_STRONG_RATIO = 1.38;

// Gutter contrast and symmetry limits of a candidate and a strong candidate.
const CANDIDATE = { contrast: 0.018, symDiff: 0.45 };
const STRONG = { contrast: 0.025, symDiff: 0.4 };

// Width range of the small rendering a page is measured on, in pixels.
export const SAMPLE_MIN_WIDTH = 180;
export const SAMPLE_MAX_WIDTH = 320;

// Why the spread switch refuses, as a message key, or null when it may act.
export function spreadSwitchRefusal({ preSpread, rotation }) {
  if (preSpread) return 'preSpreadNoSpread';
  if (rotation !== 0) return 'spreadNoPortrait';
  return null;
}

// Pages sampled for detection in a document of n pages: the cover only in a
// one-page document, else 2, 3, 4 and the middle page, each once.
export function pagesToSampleForPreSpread(n) {
  if (n <= 1) return [1];
  const pages = [];
  for (const p of [2, 3, 4, Math.max(2, Math.ceil(n / 2))]) {
    if (p <= n && !pages.includes(p)) pages.push(p);
  }
  return pages;
}

// Width in pixels of the rendering a page pageWidth units wide is measured on.
export function sampleWidth(pageWidth) {
  return Math.min(SAMPLE_MAX_WIDTH, Math.max(SAMPLE_MIN_WIDTH, Math.floor(pageWidth)));
}

// Ink of every column of an RGBA image cw x ch: the mean over its rows of
// (255 - luma) / 255; 0 is a white column, 1 a black one. Alpha is ignored.
export function columnInk(data, cw, ch) {
  const ink = new Float64Array(cw);
  for (let y = 0; y < ch; y++) {
    let i = y * cw * 4;
    for (let x = 0; x < cw; x++, i += 4) {
      ink[x] += 255 - (0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]);
    }
  }
  const scale = 255 * Math.max(1, ch);
  for (let x = 0; x < cw; x++) ink[x] /= scale;
  return ink;
}

const meanOf = (ink, from, to) => {
  let sum = 0;
  let count = 0;
  for (let x = Math.max(0, from); x < Math.min(ink.length, to); x++) {
    sum += ink[x];
    count += 1;
  }
  return count ? sum / count : 0;
};

// The column windows measured on a rendering cw pixels wide: the gutter
// band around the centre, the two text windows and the two halves, each
// as [first, last] column.
export function sampleWindows(cw) {
  const band = Math.max(3, Math.floor(0.07 * cw));
  const centre = Math.floor(cw / 2);
  const side = Math.max(2, Math.floor(0.12 * cw));
  const leftAt = Math.floor(0.08 * cw);
  const rightAt = Math.floor(0.8 * cw);
  const mid = Math.floor(cw / 2);
  return {
    gutter: [Math.max(0, centre - band), Math.min(cw - 1, centre + band)],
    left: [leftAt, leftAt + side - 1],
    right: [rightAt, rightAt + side - 1],
    halves: [[0, mid - 1], [mid, cw - 1]],
  };
}

// Gutter contrast (text ink beside it minus the lightest column of the
// gutter band) and symmetry difference of the two halves, relative to the
// text ink, from the column ink of a rendering.
export function spreadMetrics(ink) {
  const w = sampleWindows(ink.length);
  let minInk = Infinity;
  for (let x = w.gutter[0]; x <= w.gutter[1]; x++) minInk = Math.min(minInk, ink[x]);
  const contentInk = (meanOf(ink, w.left[0], w.left[1] + 1) + meanOf(ink, w.right[0], w.right[1] + 1)) / 2;
  const [[l0, l1], [r0, r1]] = w.halves;
  const symDiff = Math.abs(meanOf(ink, l0, l1 + 1) - meanOf(ink, r0, r1 + 1)) / Math.max(contentInk, 0.02);
  return { gutterContrast: contentInk - minInk, symDiff };
}

// Whether a page of this shape and these measures is a candidate and a
// strong candidate. Pages narrower than the lower ratio are neither, and
// need no measures.
export function classifyPage({ ratio, gutterContrast = 0, symDiff = Infinity }) {
  const meets = (minRatio, limits) => ratio >= minRatio
    && gutterContrast >= limits.contrast && symDiff < limits.symDiff;
  const strong = meets(PRE_SPREAD_STRONG_RATIO, STRONG);
  return { preSpread: strong || meets(PRE_SPREAD_MIN_RATIO, CANDIDATE), strong };
}

// Whether the sampled pages make a scanned-spread document: one strong
// candidate, or two candidates. A page that could not be analysed is null.
export function isScannedSpread(results) {
  const found = results.filter(Boolean);
  return found.some((r) => r.strong) || found.filter((r) => r.preSpread).length >= 2;
}

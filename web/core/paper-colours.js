// The reader's papers and every colour that depends on them, in one table:
// the stage, the bars and panels (handed to the style sheet as custom
// properties), the page and its ink (the page is put into them by its
// lightness), the page shadow and the back of the curl. The host's first
// view paints with the same colours: both read data/reader-values.json.
// Pure data and rules.
import { readerValues } from './values.js';

const { papers, defaultPaper, pageShadow } = readerValues;

export const PAPERS = Object.freeze(Object.keys(papers));

// Each paper's colours under the names the page draws with; a paper without
// its own shadow colour takes the page shadow's.
export const PAPER_COLOURS = Object.freeze(Object.fromEntries(Object.entries(papers).map(([name, p]) => [name,
  Object.freeze({
    stage: p.bg, stageDeep: p.bgDeep,
    bar: p.bar, panel: p.panel, field: p.field,
    ink: p.ink, inkSoft: p.inkSoft, accent: p.accent,
    page: p.page, pageInk: p.pageInk,
    shadow: p.shadow ?? pageShadow.rgb,
    roll: p.roll,
  })])));

// A stored setting read as a paper: anything unknown is the default (day).
export const paperName = (value) => (PAPERS.includes(value) ? value : defaultPaper);

// The paper after `name` in the cycle day, sepia, night.
export const nextPaper = (name) => PAPERS[(PAPERS.indexOf(paperName(name)) + 1) % PAPERS.length];

export const paperColours = (name) => PAPER_COLOURS[paperName(name)];

// The page colours of a paper, or null for the engine's own black on white.
export function pageColours(name) {
  const c = paperColours(name);
  if (c.page === '#ffffff' && c.pageInk === '#000000') return null;
  return { background: c.page, foreground: c.pageInk };
}

const hexRgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
const toLinear = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);

// Redrawing a page in page colours as the engine's high-contrast page
// colours do: each pixel's lightness (its channels made linear, weighed as
// luminance) places it between the ink (black) and the page (white).
// Returns `linear` (channel value -> linear 0..1, 256 entries) and `out`
// (lightness step 0..255 -> r, g, b: 768 entries).
export function pageColourTables({ background, foreground }) {
  const linear = new Float32Array(256);
  for (let i = 0; i < 256; i++) linear[i] = toLinear(i / 255);
  const bg = hexRgb(background);
  const fg = hexRgb(foreground);
  const out = new Uint8ClampedArray(768);
  for (let i = 0; i < 256; i++) {
    for (let c = 0; c < 3; c++) out[i * 3 + c] = Math.round(fg[c] + (i / 255) * (bg[c] - fg[c]));
  }
  return { linear, out };
}

// Puts RGBA pixels into page colours in place (alpha kept).
export function mapToPageColours(data, { linear, out }) {
  for (let i = 0; i < data.length; i += 4) {
    const lum = 0.2126 * linear[data[i]] + 0.7152 * linear[data[i + 1]] + 0.0722 * linear[data[i + 2]];
    const at = Math.round(255 * lum) * 3;
    data[i] = out[at];
    data[i + 1] = out[at + 1];
    data[i + 2] = out[at + 2];
  }
}

// An image covering at least this share of its page is the page itself (a
// scan): it takes the paper's colours so its text reads as the rest does.
export const PAGE_IMAGE_SHARE = 0.8;

// The pictures to show in their own colours, from the engine's image
// coordinates (three corners per image, as fractions of the page: the
// corner at the image's top left, bottom left and top right). Each is four
// corners in drawing order; an image that is the whole page is left out.
export function pictureQuads(coords) {
  const quads = [];
  for (let i = 0; i + 5 < (coords?.length ?? 0); i += 6) {
    const p0 = [coords[i], coords[i + 1]];
    const p1 = [coords[i + 2], coords[i + 3]];
    const p2 = [coords[i + 4], coords[i + 5]];
    const p3 = [p1[0] + p2[0] - p0[0], p1[1] + p2[1] - p0[1]];
    const area = Math.abs((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]));
    if (area > 0 && area < PAGE_IMAGE_SHARE) quads.push([p0, p1, p3, p2]);
  }
  return quads;
}

// The shadow's colour at `alpha` for a paper.
export const shadowColour = (name, alpha) => `rgba(${paperColours(name).shadow.join(', ')}, ${alpha})`;

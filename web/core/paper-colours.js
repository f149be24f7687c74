// The reader's papers and every colour that depends on them, in one table:
// the stage, the bars and panels (handed to the style sheet as custom
// properties), the page and its ink (the page is put into them by its
// lightness), the page shadow and the back of the curl. The host's first
// view paints with the same colours (src/shell/paper.h). Pure data and rules.

export const PAPERS = Object.freeze(['day', 'sepia', 'night']);

export const PAPER_COLOURS = Object.freeze({
  day: {
    stage: '#f4ecd8', stageDeep: '#eadfc4',
    bar: 'rgba(250, 246, 236, 0.92)', panel: 'rgba(250, 246, 236, 0.95)', field: '#fffdf6',
    ink: '#3f3a30', inkSoft: '#8a8171', accent: '#8c6f46',
    page: '#ffffff', pageInk: '#000000',
    shadow: [90, 70, 40],
    roll: ['#b3aa99', '#fdfbf3', '#f2ecdd', '#a49b89'],
  },
  sepia: {
    stage: '#eadcbd', stageDeep: '#dccaa2',
    bar: 'rgba(245, 234, 210, 0.92)', panel: 'rgba(245, 234, 210, 0.95)', field: '#fbf3e1',
    ink: '#4a3b28', inkSoft: '#8b7a60', accent: '#8c6a3c',
    page: '#f6ead0', pageInk: '#43341f',
    shadow: [95, 65, 30],
    roll: ['#a8977a', '#f3e6c8', '#e6d6b2', '#9a896c'],
  },
  night: {
    stage: '#22211f', stageDeep: '#171615',
    bar: 'rgba(40, 38, 35, 0.94)', panel: 'rgba(40, 38, 35, 0.96)', field: '#2c2a27',
    ink: '#ddd5c4', inkSoft: '#9d9584', accent: '#c8a46c',
    page: '#2b2926', pageInk: '#d8d0bf',
    shadow: [0, 0, 0],
    roll: ['#121110', '#4a4640', '#3b3833', '#0f0e0d'],
  },
});

// A stored setting read as a paper: anything unknown is day.
export const paperName = (value) => (PAPERS.includes(value) ? value : 'day');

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

// Paper-curl frames: the outgoing page rolls up from its right edge into a
// cylinder that travels left. Pure drawing over a 2D context; no DOM access,
// so it can be exercised with a recording context.
import { PAPER_COLOURS } from '../core/paper-colours.js';

const BEND_SHADOW_FROM = 'rgba(0,0,0,0)';
const BEND_SHADOW_TO = 'rgba(0,0,0,0.16)';
const ROLL_AT = [0, 0.28, 0.6, 1];

const rgba = (rgb, alpha) => `rgba(${rgb.join(',')},${alpha})`;
// The shadow the roll casts is a darker shade of the page shadow's colour.
const castShade = (rgb) => rgb.map((v) => Math.round((v * 2) / 3));
const ROLL_EDGE_WIDTH = 1.5;

// Width of the roll for an overlay W device pixels wide.
export function curlRollWidth(W) {
  return Math.max(36, 0.1 * W);
}

// Position of the curl (0 flat on the right, 1 rolled past the left edge)
// after `elapsed` of `duration` ms. The easing is in time (ease-out), and a
// backward turn runs the same curve from the other end.
export function curlPosition(elapsed, duration, forward) {
  const u = duration > 0 ? Math.min(1, Math.max(0, elapsed / duration)) : 1;
  const e = 1 - (1 - u) * (1 - u);
  return forward ? e : 1 - e;
}

function fillGradientBand(ctx, x0, x1, stops, left, width, H) {
  const g = ctx.createLinearGradient(x0, 0, x1, 0);
  for (const [at, colour] of stops) g.addColorStop(at, colour);
  ctx.fillStyle = g;
  ctx.fillRect(left, 0, width, H);
}

// The columns [from, to) in which a frame at position t differs from one at
// position prev: from the bend shadow left of the further left contact line
// to the cast shadow's end right of the other, a pixel's slack either side.
// Left of them both frames show the flat page, right of them nothing.
export function curlChangedColumns(W, t, prev, R) {
  const a = W - t * (W + R);
  const b = W - prev * (W + R);
  const from = Math.max(0, Math.floor(Math.min(a, b) - 0.5 * R) - 1);
  const to = Math.min(W, Math.ceil(Math.max(a, b) + 1.9 * R) + 1);
  return [from, Math.max(from, to)];
}

// Draws one frame of the curl at position t onto ctx (W x H device pixels),
// taking the still-flat part of the page from img; R is the roll width.
// `look` is the paper's: the four colours across the roll (the back of the
// paper, lit like a cylinder) and the shadow's colour as [r, g, b].
// Only the columns [from, to) are cleared and drawn: the rest of ctx is left
// as it is, so that a frame can change just what differs from the one drawn
// before it (see curlChangedColumns); the browser then repaints only those.
export function drawCurlFrame(ctx, img, W, H, t, R, look = PAPER_COLOURS.day, [from, to] = [0, W]) {
  ctx.clearRect(from, 0, to - from, H);
  const xc = W - t * (W + R);

  // Shadow the roll casts on the page beneath.
  if (xc + R < W) {
    const start = xc + R;
    fillGradientBand(ctx, start, start + 0.9 * R,
      [[0, rgba(castShade(look.shadow), 0.3)], [1, rgba(castShade(look.shadow), 0)]], start, 0.9 * R, H);
  }

  // The part of the page not rolled up yet, then the shadow of its bend.
  if (xc > from) {
    const w = Math.min(xc, W) - from;
    ctx.drawImage(img, from, 0, w, H, from, 0, w, H);
    const bw = 0.5 * R;
    fillGradientBand(ctx, xc - bw, xc,
      [[0, BEND_SHADOW_FROM], [1, BEND_SHADOW_TO]], Math.max(0, xc - bw), Math.min(bw, xc), H);
  }

  // The roll: the back of the paper, lit like a cylinder, with edge lines.
  if (xc + R > 0 && xc < W) {
    fillGradientBand(ctx, xc, xc + R, look.roll.map((colour, i) => [ROLL_AT[i], colour]), xc, R, H);
    ctx.fillStyle = rgba(look.shadow, 0.35);
    ctx.fillRect(xc, 0, ROLL_EDGE_WIDTH, H);
    ctx.fillRect(xc + R - ROLL_EDGE_WIDTH, 0, ROLL_EDGE_WIDTH, H);
  }
}

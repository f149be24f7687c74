// Paper in the real program: N cycles day, sepia and night; at night the
// stage and the page are dark while a colour picture keeps its colours,
// and the paper is there again after a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startHost, eventually, documentsShown, ARTIFACTS } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

let dir;
let book;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-paper-e2e-'));
  book = join(dir, 'photo.pdf');
  // Each page: text, a line of Chinese and a colour gradient picture.
  writeFileSync(book, buildPdf({ pages: 3, title: 'Pictures' }));
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// The screenshot's pixels: {at(x, y) -> [r, g, b]}.
function pixels(file) {
  const [w] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' }).split(' ').map(Number);
  const raw = execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 28 });
  return { at: (x, y) => { const i = (Math.round(y) * w + Math.round(x)) * 3; return [raw[i], raw[i + 1], raw[i + 2]]; } };
}

const lightness = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

// Where things are on screen, in CSS pixels (the test display's ratio is 1):
// a corner of the stage, blank paper on the page, and two corners of the
// picture (PDF: x 60 .. width-60, from a quarter of the height up, 0.4 of
// its width high), its dark-blue and its light-yellow end.
function spots(host) {
  return host.run(async () => {
    const { state } = await import('./core/state.js');
    const canvas = document.querySelector('#pageHost canvas.base');
    const r = canvas.getBoundingClientRect();
    const s = r.width / 612;
    const imgW = 612 - 120;
    const imgTop = 792 - (792 * 0.25 + Math.round(imgW * 0.4));
    return {
      paper: document.documentElement.dataset.paper,
      shadow: getComputedStyle(document.documentElement).getPropertyValue('--shadow-rgb').trim(),
      seq: state.renderSeq,
      stage: [8, window.innerHeight - 8],
      blank: [r.left + 580 * s, r.top + 300 * s],
      blue: [r.left + (60 + imgW * 0.08) * s, r.top + (imgTop + imgW * 0.4 * 0.08) * s],
      yellow: [r.left + (60 + imgW * 0.92) * s, r.top + (imgTop + imgW * 0.4 * 0.92) * s],
    };
  });
}

// Waits until the view is drawn again on `paper` and settled on screen.
async function drawnOn(host, paper, seqBefore) {
  const ok = await eventually(() => host.run(async (p, seq) => {
    const { state } = await import('./core/state.js');
    const settled = document.documentElement.dataset.paper === p && state.renderSeq > seq && !state.animating
      && document.querySelectorAll('#pageHost canvas').length === 1;
    if (!settled) return false;
    await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
    return true;
  }, paper, seqBefore), 20000);
  assert.ok(ok, `not drawn on ${paper}`);
}

function checkNight(shot, at) {
  const px = pixels(shot);
  assert.ok(lightness(px.at(...at.stage)) < 60, `stage ${px.at(...at.stage)}`);
  assert.ok(lightness(px.at(...at.blank)) < 70, `page ${px.at(...at.blank)}`);
  const [br, , bb] = px.at(...at.blue);
  const [yr, yg, yb] = px.at(...at.yellow);
  assert.ok(bb - br > 60, `the picture's blue end keeps its colour: ${px.at(...at.blue)}`);
  assert.ok(yr - yb > 60 && yg - yb > 60, `the picture's yellow end keeps its colour: ${px.at(...at.yellow)}`);
}

test('N cycles the paper; night is dark around pictures that keep their colours, and it stays after a restart', async () => {
  const host = await startHost({ args: [book] });
  const dataHome = host.dataHome;
  try {
    await documentsShown(host, 1);
    let at = await spots(host);
    assert.equal(at.paper, 'day');
    await host.pressKey('n');
    await drawnOn(host, 'sepia', at.seq);
    at = await spots(host);
    const sepia = pixels(await host.screenshot(join(ARTIFACTS, 'paper-sepia.png')));
    const [sr, sg, sb] = sepia.at(...at.blank);
    assert.ok(sr > 200 && sr - sb > 20, `a warm page on sepia: ${[sr, sg, sb]}`);

    await host.pressKey('n');
    await drawnOn(host, 'night', at.seq);
    at = await spots(host);
    checkNight(await host.screenshot(join(ARTIFACTS, 'paper-night.png')), at);
    const { readerValues } = await import('../../web/core/values.js');
    assert.equal(at.shadow, readerValues.papers.night.shadow.join(', '), 'bars and panels cast the night paper\'s shadow');
    await host.run(async () => { await (await import('./core/store.js')).store.flush(); });
    assert.equal(JSON.parse(readFileSync(join(dataHome, 'com.tamsel.app', 'data.json'), 'utf8')).settings.paper, 'night');
  } finally {
    await host.close({ keepData: true });
  }

  const again = await startHost({ args: [book], env: { XDG_DATA_HOME: dataHome } });
  try {
    await documentsShown(again, 1);
    await again.run(() => new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); }));
    const at = await spots(again);
    assert.equal(at.paper, 'night');
    checkNight(await again.screenshot(join(ARTIFACTS, 'paper-night-restart.png')), at);
  } finally {
    await again.close();
    rmSync(dataHome, { recursive: true, force: true });
  }
});

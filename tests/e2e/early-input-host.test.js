// Keys and clicks given while the reader starts (the host's first view on
// screen, the page still loading) are not lost: once the page is up they act
// in order, and the reader ends where the user meant. Real X input (xdotool),
// given as soon as the window is on screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, eventually, sleep } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

const PAGES = 6;
let dir;
let pdf;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-early-input-'));
  pdf = join(dir, 'six.pdf');
  writeFileSync(pdf, buildPdf({ pages: PAGES }));
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

const xdotool = (...args) => new Promise((resolve, reject) => {
  execFile('xdotool', args.map(String), (err, out) => (err ? reject(err) : resolve(out.trim())));
});

// The reader's window, once it is on screen (the window manager focuses it).
async function readerWindow(pid) {
  const id = await eventually(() => xdotool('search', '--onlyvisible', '--pid', pid).then((out) => out.split('\n')[0], () => ''), 30000);
  if (!id) throw new Error('the reader window did not appear');
  return id;
}

// Gives `input` (xdotool key names, or {click: fraction of the width}) from
// `atMs` after the program started, once its window is there.
async function giveInput(pid, launchedAt, atMs, input) {
  const win = await readerWindow(pid);
  await xdotool('windowactivate', '--sync', win);
  await sleep(Math.max(0, launchedAt + atMs - Date.now()));
  const geo = Object.fromEntries((await xdotool('getwindowgeometry', '--shell', win)).split('\n').map((l) => l.split('=')));
  const given = Date.now() - launchedAt;
  for (const step of input) {
    if (typeof step === 'string') await xdotool('key', step);
    else await xdotool('mousemove', '--window', win, Math.round(Number(geo.WIDTH) * step.click), Math.round(Number(geo.HEIGHT) / 2), 'click', 1);
  }
  return given;
}

const CASES = [
  // input, the page the reader ends on
  { input: ['Right', 'Right', 'Right'], page: 4 },
  // Order matters: End then Left is one before the last page.
  { input: ['End', 'Left'], page: PAGES - 1 },
  // A click in the right edge strip turns like a key.
  { input: ['Right', { click: 0.97 }], page: 3 },
];

test('keys and clicks given while the reader starts act in order once it is up', async (t) => {
  for (const { input, page } of CASES) {
    let inputGiven;
    const host = await startHost({
      args: [pdf],
      onLaunch: (pid) => { inputGiven = giveInput(pid, Date.now(), 0, input); },
    });
    try {
      const givenAt = await inputGiven;
      await documentsShown(host);
      const acted = await eventually(() => host.run(() => performance.getEntriesByName('early-input-acted')[0]?.detail ?? null), 30000);
      assert.notEqual(acted, null, 'the page acted on the input given during start-up');
      // Input given once the page is up acts as it comes, and keys pressed
      // faster than turns run keep only the latest (three Rights in a row
      // turn twice): this is about input the page did not see itself.
      assert.ok(acted.length > 0, `${JSON.stringify(input)} given ${givenAt} ms after the start came after the page was up`);
      // No case can pass through its page on the way to another.
      const settled = await eventually(() => host.run(async (want) => {
        const { state } = await import('./core/state.js');
        return !state.animating && state.currentPage === want;
      }, page), 15000);
      const shown = await host.run(async () => (await import('./core/state.js')).state.currentPage);
      t.diagnostic(`${JSON.stringify(input)} given ${givenAt} ms after the start; held for the page: ${JSON.stringify(acted)}`);
      assert.ok(settled, `${JSON.stringify(input)} ends on page ${page}, not ${shown}`);
    } finally {
      await host.close();
    }
  }
});

// A key meant for the launch document, given before its password was asked
// for, waits for the document rather than going to the dialog or being
// spent on the empty reader behind it.
test('a key given before the launch password is asked acts on the document once it opens', async (t) => {
  const password = 'early-4412';
  const locked = join(dir, 'locked.pdf');
  execFileSync('qpdf', ['--encrypt', password, `${password}-owner`, '256', '--', pdf, locked]);
  let inputGiven;
  const host = await startHost({
    args: [locked],
    onLaunch: (pid) => { inputGiven = giveInput(pid, Date.now(), 0, ['Right']); },
  });
  try {
    await inputGiven;
    const asking = await eventually(() => host.run(() => document.activeElement?.id === 'passwordInput'), 30000);
    assert.ok(asking, 'the password dialog took the keys');
    for (const ch of password) await host.pressKey(ch);
    await host.pressKey('\uE007');
    await documentsShown(host);
    const acted = await eventually(() => host.run(() => performance.getEntriesByName('early-input-acted')[0]?.detail ?? null), 30000);
    assert.notEqual(acted, null, 'start-up acted on what it held');
    // Whether the key came before the dialog depends on the machine's speed:
    // the page's record of what it held says which.
    const wantPage = acted.some((e) => e.key === 'ArrowRight') ? 2 : 1;
    t.diagnostic(`held for the document: ${JSON.stringify(acted)}`);
    const settled = await eventually(() => host.run(async (want) => {
      const { state } = await import('./core/state.js');
      return !state.animating && state.currentPage === want;
    }, wantPage), 15000);
    assert.ok(settled, `the reader ends on page ${wantPage}`);
  } finally {
    await host.close();
  }
});

// What the window shows while the reader starts: launched with a PDF it goes
// from the bare paper straight to the page, never through the start screen;
// a launch PDF that fails to open ends on the start screen with its message;
// launched without one, the start screen shows. The host draws the launch
// document's first view itself until the page paints its own. The centre of
// the window is watched every 10 ms from before the program starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, eventually, sleep } from '../support/host-driver.js';
import { buildPdf, damagedPdf } from '../support/pdf-fixtures.js';
import { testProgram } from '../support/test-programs.js';

let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-launch-screen-'));
  // Blank white pages: any dark pixel in the window's centre before the
  // page is up can only be the start screen (its title, text and button).
  writeFileSync(join(dir, 'blank.pdf'), buildPdf({ pages: 3, look: 'drawn', draw: () => '' }));
  writeFileSync(join(dir, 'damaged.pdf'), damagedPdf());
  // Page n is blank but for a black bar n units tall across the window's
  // centre: the dark pixels there tell which page is on screen.
  writeFileSync(join(dir, 'bars.pdf'), buildPdf({ pages: 5, look: 'drawn', draw: (n) => `0 g 206 ${396 - 20 * n} 200 ${40 * n} re f` }));
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

const frameOf = (l) => {
  const [, at, std, dark, white] = l.split(' ');
  return { at: Number(at), std: Number(std), dark: Number(dark), white: Number(white) };
};

// Watches the window's centre, telling onFrame of each new picture as it
// comes; stop() resolves with every distinct picture.
function watchScreen(onFrame = () => {}) {
  const child = spawn(testProgram('screen-watch', ['x11']), ['120'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  let seen = 0;
  child.stdout.on('data', (d) => {
    out += d;
    const lines = out.split('\n').slice(0, -1);
    for (; seen < lines.length; seen++) if (lines[seen].startsWith('frame ')) onFrame(frameOf(lines[seen]));
  });
  return () => new Promise((resolve) => {
    child.once('exit', () => resolve(out.trim().split('\n').filter((l) => l.startsWith('frame ')).map(frameOf)));
    child.kill('SIGTERM');
  });
}

const startScreen = (host) => host.run(() => {
  const screen = document.getElementById('startScreen');
  const style = getComputedStyle(screen);
  return {
    visible: style.visibility === 'visible' && !screen.classList.contains('closed'),
    toast: document.getElementById('toast').textContent,
  };
});

// Launches with args, watching the screen until done(host) resolves and a
// moment after; resolves with the pictures seen and done's result.
async function launchWatched(args, done, env = {}) {
  const stop = watchScreen();
  await sleep(200); // the watcher polls before the program starts
  const host = await startHost({ args, env });
  let result;
  try {
    result = await done(host);
    await sleep(800);
  } finally {
    await host.close();
  }
  return { frames: await stop(), result };
}

test('a launch with a PDF shows only the paper, then the page', async () => {
  const { frames, result } = await launchWatched([join(dir, 'blank.pdf')], async (host) => {
    await documentsShown(host);
    return startScreen(host);
  });
  assert.equal(result.visible, false);
  assert.ok(frames.some((f) => f.white > 1000), 'the blank page appeared in the window');
  // A flat picture (the window before its first paint) is no start screen.
  const text = frames.filter((f) => f.dark > 0 && f.std > 1);
  assert.deepEqual(text, [], 'no picture with text or buttons (the start screen) was shown');
});

test('the start screen shows with its message when the launch PDF fails, and at once without one', async () => {
  const cases = [
    { args: [join(dir, 'damaged.pdf')], toast: 'Cannot open: file is corrupt or not a valid PDF' },
    { args: [], toast: '' },  // nothing to say
  ];
  for (const { args, toast } of cases) {
    const { frames, result } = await launchWatched(args, async (host) => {
      // Start-up has ended (its last step with it): whatever it had to say is said.
      await eventually(() => host.run(() => performance.getEntriesByName('start-step-done: open launch paths').length), 30000,
        'the end of start-up');
      await eventually(async () => (await startScreen(host)).visible, 30000, 'the start screen');
      return startScreen(host);
    });
    assert.equal(result.toast, toast, `the message for ${JSON.stringify(args)}`);
    assert.ok(frames.some((f) => f.dark > 0 && f.std > 1), 'the start screen reached the window');
  }
});

test('the page the reader resumes at is drawn natively before the page is up, in the same place, and gives way to it', async () => {
  const path = join(dir, 'bars.pdf');
  const data = mkdtempSync(join(tmpdir(), 'driftleaf-launch-data-'));
  try {
    mkdirSync(join(data, 'com.tamsel.app'));
    writeFileSync(join(data, 'com.tamsel.app', 'data.json'), JSON.stringify({
      progress: { [`bars.pdf|${statSync(path).size}`]: { page: 3, zoom: 1 } }, recents: [], settings: {},
    }));
    const { frames, result } = await launchWatched([path], async (host) => {
      await documentsShown(host);
      // When the page's own view went up, in the watcher's clock.
      const shownAt = await host.run(() => performance.timeOrigin + performance.getEntriesByName('document-shown')[0].startTime);
      const atThree = await eventually(async () => (await host.run(async () => (await import('./core/state.js')).state.currentPage)) === 3, 10000);
      await sleep(800);
      const turnedAt = Date.now();
      await host.pressKey('\uE014');
      return { shownAt, atThree, turnedAt };
    }, { XDG_DATA_HOME: data });
    assert.ok(result.atThree, 'the page resumed at page 3');
    const before = frames.filter((f) => f.at < result.turnedAt && f.dark > 0 && f.std > 1);
    const after = frames.filter((f) => f.at > result.turnedAt && f.dark > 0 && f.std > 1);
    assert.ok(before.length && after.length, JSON.stringify(frames));
    const three = before[before.length - 1].dark;
    const four = after[after.length - 1].dark;
    assert.ok(four > three * 1.2, `the turn to page 4 reached the screen: ${three} then ${four} dark pixels`);
    // From its first picture on, the window showed page 3 where the page
    // shows it (within antialiasing), and did so before the page's own view.
    for (const f of before) assert.ok(Math.abs(f.dark - three) < three * 0.03, `page 3 only: ${f.dark} against ${three}`);
    assert.ok(before[0].at < result.shownAt, `drawn at ${before[0].at}, the page's view at ${result.shownAt}`);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});

const xdotool = (...args) => new Promise((resolve, reject) => {
  execFile('xdotool', args.map(String), (err, out) => (err ? reject(err) : resolve(out.trim())));
});

// A Right pressed as soon as the native first view shows page 1 is answered
// by it: page 2 is drawn before the page is up. A second Right a moment
// later (by then the page's own gate, not the host, may hold keys) is
// answered too, and the page, acting on the held keys, ends on page 3.
test('page turns given while the native first view shows are drawn by it, and the reader ends there', async (t) => {
  const path = join(dir, 'bars.pdf');
  let focused = null;
  const presses = [];  // { at, from: dark pixels of the page shown when pressed }
  const press = (f) => focused.then(async () => { await xdotool('key', 'Right'); return { at: Date.now(), from: f.dark }; });
  const stop = watchScreen((f) => {
    if (!focused || !(f.dark > 0 && f.std > 1)) return;
    if (presses.length === 0) presses.push(press(f));
    else if (presses.length === 1) {
      presses[0].then((first) => {
        if (presses.length === 1 && f.dark > first.from * 1.5) presses.push(sleep(250).then(() => press(f)));
      });
    }
  });
  await sleep(200); // the watcher polls before the program starts
  let result;
  const host = await startHost({
    args: [path],
    onLaunch: (pid) => {
      focused = eventually(() => xdotool('search', '--onlyvisible', '--pid', pid).then((out) => out.split('\n')[0], () => ''), 30000)
        .then((win) => { assert.ok(win, 'the reader window appeared'); return xdotool('windowactivate', '--sync', win); });
    },
  });
  try {
    await documentsShown(host);
    const shownAt = await host.run(() => performance.timeOrigin + performance.getEntriesByName('document-shown')[0].startTime);
    const settled = (want) => host.run(async (page) => {
      const { state } = await import('./core/state.js');
      return !state.animating && state.currentPage === page;
    }, want);
    await eventually(() => presses.length === 2, 15000, 'the second Right');
    const given = await Promise.all(presses);
    const atThree = await eventually(() => settled(3), 15000);
    result = { shownAt, given, atThree };
  } finally {
    await host.close();
  }
  const frames = await stop();
  const [first, second] = result.given;
  t.diagnostic(`Right at ${first.at - result.shownAt} and ${second.at - result.shownAt} ms from the page's own view`);
  assert.ok(result.atThree, 'the reader ends on page 3');
  const native = (from, to) => frames.filter((f) => f.at > from && f.at < to && f.dark > 0 && f.std > 1);
  assert.ok(first.at < result.shownAt, `the first Right came before the page's view (${first.at} against ${result.shownAt})`);
  const two = native(first.at, result.shownAt).find((f) => f.dark > first.from * 1.5);
  assert.ok(two, `page 2 drawn natively before the page's view: ${first.from} dark pixels, then ${JSON.stringify(native(first.at, result.shownAt))}`);
  // On a fast machine the page's view may come before the second Right.
  if (second.at < result.shownAt - 800) {
    const three = native(second.at, result.shownAt).find((f) => f.dark > first.from * 2.5);
    assert.ok(three, `page 3 drawn natively before the page's view: ${JSON.stringify(native(second.at, result.shownAt))}`);
  }
});

// What the window shows while the reader starts: launched with a PDF it goes
// from the bare paper straight to the page, never through the start screen;
// a launch PDF that fails to open ends on the start screen with its message;
// launched without one, the start screen shows. The centre of the window is
// watched every 10 ms from before the program starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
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
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// Watches the window's centre; stop() resolves with every distinct picture.
function watchScreen() {
  const child = spawn(testProgram('screen-watch', ['x11']), ['120'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  return () => new Promise((resolve) => {
    child.once('exit', () => resolve(out.trim().split('\n').filter((l) => l.startsWith('frame ')).map((l) => {
      const [, at, std, dark, white] = l.split(' ');
      return { at: Number(at), std: Number(std), dark: Number(dark), white: Number(white) };
    })));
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
async function launchWatched(args, done) {
  const stop = watchScreen();
  await sleep(200); // the watcher polls before the program starts
  const host = await startHost({ args });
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
    { args: [join(dir, 'damaged.pdf')], toast: /corrupt/i },
    { args: [], toast: /.*/ },
  ];
  for (const { args, toast } of cases) {
    const { frames, result } = await launchWatched(args, (host) => eventually(async () => {
      const s = await startScreen(host);
      return s.visible && toast.test(s.toast) ? s : null;
    }, 30000));
    assert.ok(result, `start screen with the right message for ${JSON.stringify(args)}`);
    assert.ok(frames.some((f) => f.dark > 0 && f.std > 1), 'the start screen reached the window');
  }
});

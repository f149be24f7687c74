// Drags files onto a point of the screen the way a file manager would: a
// small GTK window offers them as a text/uri-list and xdotool moves the
// pointer with the button held. Needs the X display of scripts/with-display.sh.
import { execFileSync, spawn } from 'node:child_process';
import { testProgram } from './test-programs.js';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

// Drags `paths` and drops them at screen point (x, y); with `drop: false`
// the pointer passes over the point and goes back (enter, then leave).
export async function dragFiles(paths, x, y, { drop = true } = {}) {
  const child = spawn(testProgram('drag-source', ['gtk+-3.0']), paths, { stdio: 'ignore', env: { ...process.env, NO_AT_BRIDGE: '1' } });
  try {
    let win = '';
    for (let i = 0; i < 100 && !win; i++) {
      await sleep(100);
      try { win = xdotool('search', '--onlyvisible', '--name', '^drag-source$').split('\n')[0]; } catch { /* not yet */ }
    }
    if (!win) throw new Error('the drag source window did not appear');
    const geo = Object.fromEntries(xdotool('getwindowgeometry', '--shell', win).split('\n').map((l) => l.split('=')));
    const sx = Number(geo.X) + 60;
    const sy = Number(geo.Y) + 60;
    xdotool('mousemove', '--sync', sx, sy);
    await sleep(200);
    xdotool('mousedown', 1);
    // Move in steps so that GTK sees a drag start, then the motion over the target.
    for (let i = 1; i <= 20; i++) {
      xdotool('mousemove', Math.round(sx + ((x - sx) * i) / 20), Math.round(sy + ((y - sy) * i) / 20));
      await sleep(40);
    }
    xdotool('mousemove', x + 2, y + 2);
    await sleep(300);
    if (!drop) {
      xdotool('mousemove', sx, sy);
      await sleep(300);
    }
    xdotool('mouseup', 1);
    await sleep(500);
  } finally {
    child.kill('SIGTERM');
  }
}

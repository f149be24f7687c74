// A private X server with several displays side by side, for the tests of
// moving the window between displays: Xorg with the dummy video driver, its
// outputs switched on by xrandr as displays of different sizes, and openbox
// managing them. Run inside scripts/with-display.sh (for the session bus).
//
//   const x = await startDisplays([{ width: 1920, height: 1200, primary: true }, { width: 1280, height: 1024 }]);
//   if (x.skip) return t.skip(x.skip);
//   ... startHost({ env: { DISPLAY: x.display } }) ...
//   await x.close();
import { spawn, execFile } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep } from './host-driver.js';

// The server binary itself: the /usr/bin/Xorg wrapper wants a console.
const XORG = ['/usr/lib/xorg/Xorg', '/usr/bin/Xorg'].find((p) => existsSync(p));
const DUMMY_DRIVER = '/usr/lib/xorg/modules/drivers/dummy_drv.so';

export function run(cmd, args, env) {
  return new Promise((resolve, reject) => {
    execFile(cmd, args, { env, timeout: 10000 }, (err, stdout, stderr) => (err ? reject(new Error(`${cmd} ${args.join(' ')}: ${stderr || err.message}`)) : resolve(stdout)));
  });
}

// Timings of a mode (any plausible figures do for the dummy driver).
const modeline = (w, h) => [w, w + 32, w + 64, w + 96, h, h + 3, h + 6, h + 9].map(String);

function config(width, height) {
  return `Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "screen" 100.00 ${modeline(width, height).join(' ')}
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual ${width} ${height}
    Modes "screen"
  EndSubSection
EndSection
`;
}

// Why the displays cannot be set up on this machine, or null.
export function missingPieces() {
  if (!XORG) return 'Xorg is not installed (Debian package xserver-xorg-core)';
  if (!existsSync(DUMMY_DRIVER)) return 'the dummy video driver is not installed (xserver-xorg-video-dummy)';
  return null;
}

// Starts the server with `monitors` ({width, height, primary}) placed left
// to right along the top edge. Resolves with {display, env, close} or {skip}.
export async function startDisplays(monitors) {
  const missing = missingPieces();
  if (missing) return { skip: missing };
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-xorg-'));
  const width = monitors.reduce((w, m) => w + m.width, 0);
  const height = Math.max(...monitors.map((m) => m.height));
  writeFileSync(join(dir, 'xorg.conf'), config(width, height));
  mkdirSync(join(dir, 'conf.d'));
  const server = spawn(XORG, [
    '-config', join(dir, 'xorg.conf'), '-configdir', join(dir, 'conf.d'), '-logfile', join(dir, 'xorg.log'),
    '-noreset', '-nolisten', 'tcp', '-novtswitch', '-sharevts', '-displayfd', '3',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let log = '';
  server.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const number = await new Promise((resolve) => {
    let text = '';
    const timer = setTimeout(() => resolve(null), 15000);
    server.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) { clearTimeout(timer); resolve(text.trim()); }
    });
    server.once('exit', () => { clearTimeout(timer); resolve(null); });
  });
  let wm = null;
  const close = async () => {
    for (const p of [wm, server]) {
      if (p && p.exitCode === null && p.signalCode === null) {
        p.kill('SIGTERM');
        await new Promise((r) => { const t = setTimeout(() => { p.kill('SIGKILL'); r(); }, 3000); p.once('exit', () => { clearTimeout(t); r(); }); });
      }
    }
    rmSync(dir, { recursive: true, force: true });
  };
  if (!number) {
    await close();
    return { skip: `Xorg with the dummy driver did not start here: ${log.split('\n').filter((l) => l.includes('(EE)')).join(' ') || 'no display number'}` };
  }
  const display = `:${number}`;
  const env = { ...process.env, DISPLAY: display };
  delete env.XAUTHORITY; // the server runs without a cookie
  try {
    // The driver's outputs DUMMY0, DUMMY1, ... come up connected once they
    // are given a mode; each one is a display, placed left to right.
    let x = 0;
    const outputs = [];
    for (const [i, m] of monitors.entries()) {
      const mode = `d${i}_${m.width}x${m.height}`;
      await run('xrandr', ['--newmode', mode, '100.00', ...modeline(m.width, m.height)], env);
      await run('xrandr', ['--addmode', `DUMMY${i}`, mode], env);
      outputs.push('--output', `DUMMY${i}`, '--mode', mode, '--pos', `${x}x0`, ...(m.primary ? ['--primary'] : []));
      x += m.width;
    }
    await run('xrandr', outputs, env);
    // A full query makes the server probe the outputs again, so the ones
    // just switched on are reported connected to every client.
    const query = await run('xrandr', ['--query'], env);
    const connected = query.split('\n').filter((l) => / connected /.test(l)).length;
    if (connected !== monitors.length) throw new Error(`${connected} of ${monitors.length} outputs connected`);
    wm = spawn('openbox', [], { env, stdio: 'ignore' });
    // Let the window manager take over the screen before a window appears.
    await sleep(1500);
  } catch (err) {
    await close();
    return { skip: `the displays could not be arranged: ${err.message}` };
  }
  return { display, env, close };
}

// The reader's top-level window on `env`'s display: its id, outer geometry
// and window-manager state (xdotool, xprop).
export async function readerWindow(pid, env) {
  const ids = (await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], env).catch(() => '')).split('\n').filter(Boolean);
  if (!ids.length) return null;
  const id = ids[0];
  const geo = Object.fromEntries((await run('xdotool', ['getwindowgeometry', '--shell', id], env))
    .split('\n').filter(Boolean).map((l) => l.split('=')).map(([k, v]) => [k, Number(v)]));
  const state = await run('xprop', ['-id', id, '_NET_WM_STATE'], env);
  return {
    id,
    x: geo.X, y: geo.Y, width: geo.WIDTH, height: geo.HEIGHT,
    fullscreen: state.includes('_NET_WM_STATE_FULLSCREEN'),
    maximized: state.includes('_NET_WM_STATE_MAXIMIZED_VERT') && state.includes('_NET_WM_STATE_MAXIMIZED_HORZ'),
  };
}

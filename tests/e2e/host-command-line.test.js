// The switches the program answers on the terminal: --help and --version
// print and exit 0 with no display and no session bus to reach; a switch it
// does not know is ignored rather than an error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { VERSION, runHost } from '../support/host-driver.js';

// Nowhere to show a window and no bus to hand over on: an answer must come
// from the option handling alone.
function terminalOnlyEnv() {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS']) delete env[name];
  return env;
}

test('--version and --help answer on the terminal and exit 0', async () => {
  const cases = [
    { args: ['--version'], out: `driftleaf ${VERSION}\n` },
    { args: ['--no-such-switch', '--version'], out: `driftleaf ${VERSION}\n` },
    { args: ['--help'], has: ['driftleaf [OPTION…] [FILE…]', '--version'] },
    { args: ['-h', '--no-such-switch'], has: ['driftleaf [OPTION…] [FILE…]', '--version'] },
  ];
  for (const c of cases) {
    const r = await runHost(c.args, { env: terminalOnlyEnv() });
    const label = JSON.stringify(c.args);
    assert.equal(r.status, 0, `${label}: ${r.stderr}`);
    assert.equal(r.stderr, '', label);
    if (c.out) assert.equal(r.stdout, c.out, label);
    for (const text of c.has || []) assert.ok(r.stdout.includes(text), `${label} prints ${text}:\n${r.stdout}`);
  }
});

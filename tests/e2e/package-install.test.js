// The Debian package on this machine, as root where dpkg is: it installs,
// makes the reader a handler for PDFs, the installed reader opens a PDF, and
// removing it leaves none of its files behind. The machine is left as it
// was, also when a step fails.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, lstatSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ARTIFACTS, VERSION, documentsShown, makePdf, sleep, startHost } from '../support/host-driver.js';
import { builtPackage, have, run } from '../support/package.js';

const INSTALLED_BIN = '/usr/bin/driftleaf';
const DESKTOP_ID = 'com.tamsel.app.desktop';

// dpkg, waiting a while if another package tool holds its lock (other work
// on a shared machine may be installing packages).
async function dpkg(...args) {
  for (let waited = 0; ; waited += 2000) {
    const r = run('dpkg', args);
    if (r.status === 0 || !/lock/i.test(r.stderr) || waited >= 60000) return r;
    await sleep(2000);
  }
}

test('dpkg installs it as a PDF reader that opens a PDF, and removes every file again', async (t) => {
  if (process.getuid?.() !== 0) { t.skip('needs root to install a package'); return; }
  if (!have('dpkg')) { t.skip('needs dpkg'); return; }
  const status = run('dpkg-query', ['-W', '-f=${db:Status-Abbrev}', 'driftleaf']).stdout.trim();
  if (status && !status.startsWith('un')) {
    t.skip(`a driftleaf package is already installed here (${status}); run dpkg -r driftleaf to let this test install its own`);
    return;
  }

  const deb = builtPackage();
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-installed-'));
  const config = join(dir, 'config');
  // gio and xdg-mime see the system's applications and a fresh user configuration.
  const mimeEnv = { ...process.env, XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(dir, 'data') };
  let installed = [];
  let removed;
  // A test run that times out ends this process with a signal, which skips
  // `finally`: the package goes then, before the process ends.
  const removeOnSignal = (signal) => {
    run('dpkg', ['-r', 'driftleaf']);
    process.kill(process.pid, signal);
  };
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.once(signal, removeOnSignal);
  try {
    const install = await dpkg('-i', deb);
    assert.equal(install.status, 0, `dpkg -i:\n${install.stdout}${install.stderr}`);
    installed = run('dpkg-query', ['-L', 'driftleaf']).stdout.split('\n').filter(Boolean);
    assert.ok(installed.includes(INSTALLED_BIN));

    // Offered for PDFs ("Open with"), and made the default with xdg-mime.
    assert.match(run('gio', ['mime', 'application/pdf'], { env: mimeEnv }).stdout, /Registered applications:[^]*com\.tamsel\.app\.desktop/);
    const setDefault = run('xdg-mime', ['default', DESKTOP_ID, 'application/pdf'], { env: mimeEnv });
    assert.equal(setDefault.status, 0, setDefault.stderr);
    assert.equal(run('xdg-mime', ['query', 'default', 'application/pdf'], { env: mimeEnv }).stdout.trim(), DESKTOP_ID);

    assert.equal(run(INSTALLED_BIN, ['--version']).stdout, `driftleaf ${VERSION}\n`);
    const pdf = makePdf(dir, 'Installed Book.pdf', 'Installed reader');
    const host = await startHost({ bin: INSTALLED_BIN, args: [pdf] });
    try {
      assert.deepEqual(await documentsShown(host), [`Installed Book.pdf|${readFileSync(pdf).length}`]);
      // The web-process extension was found in the installed private library
      // folder: without it the page would have no bridge to the host.
      assert.equal(await host.run(() => typeof window.__DRIFTLEAF__?.invoke), 'function');
      await host.screenshot(join(ARTIFACTS, 'package-installed.png'));
    } finally {
      await host.close();
    }
    assert.equal(host.exitStatus(), 0);
  } finally {
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.off(signal, removeOnSignal);
    removed = await dpkg('-r', 'driftleaf');
    if (removed.status !== 0) t.diagnostic(`dpkg -r failed: ${removed.stderr}`);
    rmSync(dir, { recursive: true, force: true });
  }
  assert.equal(removed.status, 0, `dpkg -r:\n${removed.stdout}${removed.stderr}`);

  // Nothing of it is left: no file, and no folder that only it used.
  const left = installed.filter((p) => {
    if (!existsSync(p)) return false;
    return !lstatSync(p).isDirectory() || readdirSync(p).length === 0;
  });
  assert.deepEqual(left, []);
  assert.ok(!existsSync('/usr/lib/driftleaf') && !existsSync('/usr/share/doc/driftleaf'));
  const noUserConfig = { ...process.env, XDG_CONFIG_HOME: '/nonexistent', XDG_DATA_HOME: '/nonexistent' };
  assert.doesNotMatch(run('gio', ['mime', 'application/pdf'], { env: noUserConfig }).stdout, /com\.tamsel\.app/);
});

// The Debian package built from this tree (cmake --build build --target
// package): what it holds, that its metadata validates and lintian finds no
// errors in it, and, as root on a machine with dpkg, that it installs, makes
// the reader a PDF handler, that the installed reader opens a PDF, and that
// removing it leaves none of its files behind.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ARTIFACTS, ROOT, documentsShown, makePdf, sleep, startHost } from '../support/host-driver.js';

const BUILD = join(ROOT, 'build');
const VERSION = /project\(driftleaf VERSION ([0-9.]+)/.exec(readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8'))[1];
const INSTALLED_BIN = '/usr/bin/driftleaf';
const DESKTOP_ID = 'com.tamsel.app.desktop';

const run = (cmd, args, opts = {}) => spawnSync(cmd, args, { encoding: 'utf8', timeout: 300000, ...opts });
const have = (cmd) => run('sh', ['-c', `command -v ${cmd}`]).status === 0;

// dpkg, waiting while another package tool holds its lock (other work on a
// shared machine may be installing packages).
async function dpkg(...args) {
  for (let waited = 0; ; waited += 2000) {
    const r = run('dpkg', args);
    if (r.status === 0 || !/lock/i.test(r.stderr) || waited >= 300000) return r;
    await sleep(2000);
  }
}

let deb;       // path of the built package
let unpacked;  // its files, unpacked (not installed)

before(() => {
  const built = run('cmake', ['--build', BUILD, '--target', 'package'], { timeout: 600000 });
  assert.equal(built.status, 0, `building the package failed:\n${built.stdout}\n${built.stderr}`);
  const name = readdirSync(BUILD).find((f) => f.startsWith(`driftleaf_${VERSION}_`) && f.endsWith('.deb'));
  assert.ok(name, `no driftleaf_${VERSION}_<arch>.deb in build/`);
  deb = join(BUILD, name);
  unpacked = mkdtempSync(join(tmpdir(), 'driftleaf-deb-'));
  execFileSync('dpkg-deb', ['-x', deb, unpacked]);
  process.on('exit', () => rmSync(unpacked, { recursive: true, force: true }));
});

test('the package holds the reader, its extension and its desktop integration', () => {
  const files = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8' });
  const expected = [
    'usr/bin/driftleaf',
    'usr/lib/driftleaf/web-extensions/libdriftleaf-web-extension.so',
    `usr/share/applications/${DESKTOP_ID}`,
    'usr/share/metainfo/com.tamsel.app.metainfo.xml',
    'usr/share/man/man1/driftleaf.1.gz',
    'usr/share/doc/driftleaf/copyright',
    'usr/share/doc/driftleaf/changelog.gz',
    'usr/share/icons/hicolor/scalable/apps/driftleaf.svg',
    ...[16, 24, 32, 48, 64, 128, 256].map((s) => `usr/share/icons/hicolor/${s}x${s}/apps/driftleaf.png`),
  ];
  for (const path of expected) assert.ok(files.includes(` ./${path}\n`), `the package holds ${path}`);

  const field = (name) => execFileSync('dpkg-deb', ['-f', deb, name], { encoding: 'utf8' }).trim();
  assert.equal(field('Version'), VERSION);
  // Libraries found by dpkg-shlibdeps, plus what the reader needs without linking it.
  for (const dep of ['libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libglib2.0-0', 'hicolor-icon-theme']) {
    assert.match(field('Depends'), new RegExp(`(^|, )${dep.replace(/[.+]/g, '\\$&')}( |,|$)`), `depends on ${dep}`);
  }
});

test('the desktop entry and the AppStream metadata validate', (t) => {
  const desktop = join(unpacked, 'usr/share/applications', DESKTOP_ID);
  const metainfo = join(unpacked, 'usr/share/metainfo/com.tamsel.app.metainfo.xml');
  const xml = readFileSync(metainfo, 'utf8');
  assert.match(xml, /<mediatype>application\/pdf<\/mediatype>/);
  assert.match(xml, /<launchable type="desktop-id">com\.tamsel\.app\.desktop<\/launchable>/);
  assert.equal(/<release version="([^"]+)"/.exec(xml)[1], VERSION, 'the newest release is this version');
  assert.match(readFileSync(desktop, 'utf8'), /^MimeType=application\/pdf;$/m);
  assert.equal(/^driftleaf \(([^)]+)\)/.exec(execFileSync('gzip', ['-dc', join(unpacked, 'usr/share/doc/driftleaf/changelog.gz')], { encoding: 'utf8' }))[1],
    VERSION, 'the changelog names this version');

  for (const [tool, args] of [['desktop-file-validate', [desktop]], ['appstreamcli', ['validate', '--no-net', '--pedantic', metainfo]]]) {
    if (!have(tool)) { t.diagnostic(`${tool} is not installed (scripts/install-deps.sh installs it): not checked`); continue; }
    const r = run(tool, args);
    assert.equal(r.status, 0, `${tool}:\n${r.stdout}${r.stderr}`);
  }
});

test('lintian finds no errors in the package', (t) => {
  if (!have('lintian')) { t.skip('lintian is not installed (scripts/install-deps.sh installs it)'); return; }
  const r = run('lintian', ['--no-cfg', '--fail-on', 'none', deb]);
  assert.equal(r.status, 0, r.stderr);
  const tags = r.stdout.split('\n').filter((l) => /^[EWIP]: /.test(l));
  for (const line of tags) t.diagnostic(line);
  assert.deepEqual(tags.filter((l) => l.startsWith('E: ')), []);
});

// As root with dpkg: install, use, remove. The machine is left as it was,
// also when a step fails.
test('dpkg installs it as a PDF reader that opens a PDF, and removes every file again', async (t) => {
  if (process.getuid?.() !== 0) { t.skip('needs root to install a package'); return; }
  if (!have('dpkg')) { t.skip('needs dpkg'); return; }
  const status = run('dpkg-query', ['-W', '-f=${db:Status-Abbrev}', 'driftleaf']).stdout.trim();
  if (status && !status.startsWith('un')) {
    t.skip(`a driftleaf package is already installed here (${status}); run dpkg -r driftleaf to let this test install its own`);
    return;
  }

  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-installed-'));
  const config = join(dir, 'config');
  // gio and xdg-mime see the system's applications and a fresh user configuration.
  const mimeEnv = { ...process.env, XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(dir, 'data') };
  let installed = [];
  let removed;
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
      // The web-process extension was found in the installed private library folder.
      assert.equal(await host.run(() => typeof window.__DRIFTLEAF_READ_CHUNK__), 'function');
      await host.screenshot(join(ARTIFACTS, 'package-installed.png'));
    } finally {
      await host.close();
    }
    assert.equal(host.exitStatus(), 0);
  } finally {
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

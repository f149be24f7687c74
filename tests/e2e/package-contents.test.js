// The Debian package built from this tree (cmake --build build --target
// package): what it holds, that its desktop entry and AppStream metadata
// validate, and that lintian finds no errors in it.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { VERSION } from '../support/host-driver.js';
import { builtPackage, have, run } from '../support/package.js';

const DESKTOP_ID = 'com.tamsel.app.desktop';

let deb;       // path of the built package
let unpacked;  // its files, unpacked (not installed)

before(() => {
  deb = builtPackage();
  unpacked = mkdtempSync(join(tmpdir(), 'driftleaf-deb-'));
  execFileSync('dpkg-deb', ['-x', deb, unpacked]);
  process.on('exit', () => rmSync(unpacked, { recursive: true, force: true }));
});

test('the package holds the reader, its extension, its first-view helper and its desktop integration', () => {
  const files = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8' });
  const expected = [
    'usr/bin/driftleaf',
    'usr/lib/driftleaf/web-extensions/libdriftleaf-web-extension.so',
    'usr/lib/driftleaf/driftleaf-first-view',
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
  // Libraries found by dpkg-shlibdeps (poppler through the first-view helper),
  // plus what the reader needs without linking it.
  for (const dep of ['libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libglib2.0-0', 'libpoppler-glib8', 'hicolor-icon-theme']) {
    assert.match(field('Depends'), new RegExp(`(^|, )${dep.replace(/[.+]/g, '\\$&')}( |,|$)`), `depends on ${dep}`);
  }
  // The sandboxes run in bubblewrap; without it the reader still starts.
  assert.match(field('Recommends'), /(^|, )bubblewrap(,|$)/);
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


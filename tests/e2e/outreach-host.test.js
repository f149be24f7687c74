// The language request and the support link in the real program: what reaches
// the desktop's mail and web handlers (stand-in handlers registered for the
// run), the clipboard, the stored record, and the message when no mail
// program is registered.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, eventually, sleep, VERSION } from '../support/host-driver.js';

let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'driftleaf-outreach-')); });
after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

const dataFile = (home) => join(home, 'com.tamsel.app', 'data.json');

// A data home and config home where a stand-in program handles mailto: and
// https: links by appending the link it was given to `log`.
function desktopWithHandlers(name) {
  const data = join(dir, name, 'data');
  const config = join(dir, name, 'config');
  const log = join(dir, name, 'handled.txt');
  mkdirSync(join(data, 'applications'), { recursive: true });
  mkdirSync(config, { recursive: true });
  const script = join(dir, name, 'catch-link.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  writeFileSync(join(data, 'applications', 'link-catcher.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Link catcher', `Exec=${script} %u`, 'NoDisplay=true',
    'MimeType=x-scheme-handler/mailto;x-scheme-handler/https;', '',
  ].join('\n'));
  writeFileSync(join(config, 'mimeapps.list'), [
    '[Default Applications]', 'x-scheme-handler/mailto=link-catcher.desktop',
    'x-scheme-handler/https=link-catcher.desktop', '',
  ].join('\n'));
  return { env: { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config }, data, log };
}

const handled = (log) => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
const startupDone = (host) => host.run(async () => { await (await import('./app.js')).start(); });

// Types a request into the dialog and sends it with a real click.
async function sendRequest(host, language, note) {
  await host.run(() => document.getElementById('btnLangRequestStart').click());
  await host.run((l, n) => {
    document.getElementById('langRequestInput').value = l;
    document.getElementById('langRequestNote').value = n;
  }, language, note);
  await host.click('#btnLangRequestSubmit');
}

const toastText = (host) => host.run(() => document.getElementById('toast').textContent);

test('a language request reaches the mail program, the clipboard and data.json', async () => {
  const desk = desktopWithHandlers('mail');
  const host = await startHost({ env: desk.env });
  try {
    await startupDone(host);
    await sendRequest(host, ' Thai ', 'Isan\nplease');
    const links = await eventually(() => handled(desk.log).length && handled(desk.log), 10000);
    const body = `[Driftleaf — language request]\nDesired language: Thai\nCurrent UI: en\nApp version: ${VERSION}\nNote: Isan\nplease`;
    assert.deepEqual(links, [`mailto:languages@tamsel.app?subject=${encodeURIComponent('Driftleaf language request: Thai')}&body=${encodeURIComponent(body)}`]);
    assert.equal(await toastText(host), 'Request copied — complete sending in your email app');
    assert.equal(await host.run(() => location.href), 'driftleaf://localhost/index.html', 'the page stays');
    const clip = await host.run(() => navigator.clipboard.readText().catch((e) => `refused: ${e}`));
    assert.equal(clip, body);
    await host.run(async () => { await (await import('./core/store.js')).store.flush(); });
    const stored = JSON.parse(readFileSync(dataFile(desk.data), 'utf8')).langRequests;
    assert.deepEqual(stored.map(({ lang, note, ui }) => ({ lang, note, ui })), [{ lang: 'Thai', note: 'Isan\nplease', ui: 'en' }]);

    // The support button opens the tip page with the desktop's browser; other
    // addresses never reach it, neither through the opener nor by navigation.
    await host.click('#btnSupportStart');
    await host.run(async () => {
      const { openUrl } = await import('./core/host.js');
      for (const url of ['https://example.com/', 'http://buymeacoffee.com/x', 'https://buymeacoffee.com.evil.io/']) {
        await openUrl(url).catch(() => {});
      }
      window.open('https://example.com/');
    });
    await sleep(1500);
    assert.deepEqual(handled(desk.log).slice(1), ['https://buymeacoffee.com/driftleaf']);
    assert.equal((await host.windowHandles()).length, 1, 'no second web view');
  } finally {
    await host.close();
  }
});

test('without a mail program the reader says so and keeps the request', async () => {
  // A fresh data home with no handler: the desktop has no mail program.
  const host = await startHost();
  try {
    await startupDone(host);
    await sendRequest(host, 'Catalan', '');
    const said = await eventually(async () => (await toastText(host)).startsWith('Could not open an email app'), 10000);
    assert.ok(said, `toast: ${await toastText(host)}`);
    const records = await host.run(async () => (await import('./core/store.js')).store.data.langRequests);
    assert.deepEqual(records.map((r) => r.lang), ['Catalan']);
  } finally {
    await host.close();
  }
});

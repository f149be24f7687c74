// Printing in the real program: Ctrl+P opens GTK's print dialog over the
// reader; printing to GTK's print-to-file printer writes the PDF file itself
// (same pages, same text), and refuses a page range it cannot apply; Cancel answers "cancelled" without a message; a
// file the user never handed over is refused; and while the dialog is up
// the page and its host calls go on answering.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ARTIFACTS, documentsShown, eventually, startHost } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

const en = JSON.parse(readFileSync(new URL('../../web/locales/en.json', import.meta.url), 'utf8'));
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const CONTROL = '\uE009';

let dir;
let book;
let outDir;
let configHome;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-print-e2e-'));
  book = join(dir, 'book.pdf');
  writeFileSync(book, buildPdf({ pages: 3, title: 'Printed book' }));
  // GTK's print to file writes "output.pdf" into the documents folder,
  // which the test's own user-dirs.dirs points here.
  outDir = join(dir, 'out');
  mkdirSync(outDir);
  configHome = join(dir, 'config');
  mkdirSync(configHome);
  writeFileSync(join(configHome, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${outDir}"\n`);
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// The print dialog's X window once it shows.
function printDialogWindow() {
  return eventually(() => {
    try { return xdotool('search', '--onlyvisible', '--name', '^Print$').split('\n')[0]; } catch { return null; }
  }, 20000, 'the print dialog');
}

function dialogUp() {
  try { xdotool('search', '--onlyvisible', '--name', '^Print$'); return true; } catch { return false; }
}
const dialogGone = () => eventually(() => !dialogUp(), 20000, 'the print dialog to close');

// Starts recording the toast's texts in the page.
const recordToasts = (host) => host.run(() => {
  window.__toasts = [];
  const toast = document.getElementById('toast');
  new MutationObserver(() => {
    if (!toast.classList.contains('fade-out')) window.__toasts.push(toast.textContent);
  }).observe(toast, { childList: true, characterData: true, subtree: true, attributes: true });
});
const toasts = (host) => host.run(() => [...new Set(window.__toasts)]);

// Asks for a print through the bridge without waiting for its answer.
const askToPrint = (host, path, page = 1) => host.run((p, n) => {
  window.__print = { done: false };
  window.__DRIFTLEAF__.invoke('print:document', { path: p, page: n })
    .then((v) => { window.__print = { done: true, value: v }; }, (e) => { window.__print = { done: true, error: e }; });
}, path, page);
const printAnswer = (host) => eventually(async () => {
  const r = await host.run(() => window.__print);
  return r.done ? r : null;
}, 20000, 'the print call to answer');

const pdftotext = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });

test('the print dialog: refusals, Cancel, and printing the file itself to a file', async () => {
  const stranger = join(dir, 'stranger.pdf');
  writeFileSync(stranger, buildPdf({ pages: 1 }));
  const host = await startHost({ args: [book], env: { XDG_CONFIG_HOME: configHome } });
  try {
    await documentsShown(host, 1);
    await recordToasts(host);

    // Only files the user handed over, with well-formed arguments.
    const refusals = [
      [{ path: stranger, page: 1 }, 'file not handed over'],
      [{ path: join(dir, 'missing.pdf'), page: 1 }, 'file not handed over'],
      [{ path: book }, 'command `print:document` missing required argument `page`'],
    ];
    for (const [args, err] of refusals) {
      assert.deepEqual(await host.call('print:document', args), { err, errType: 'string' }, JSON.stringify(args));
    }

    // Cancel: the dialog sits over the reader; meanwhile the page and its
    // host calls answer, and a second request is refused, not queued.
    await askToPrint(host, book, 2);
    let win = await printDialogWindow();
    assert.deepEqual(await host.call('window:is-fullscreen'), { ok: false });
    assert.equal(await host.run(() => document.title.length > 0), true);
    assert.deepEqual(await host.call('print:document', { path: book, page: 1 }),
      { err: 'print dialog already open', errType: 'string' });
    // Transient for the reader's own window.
    const parent = /window id # (0x[0-9a-f]+)/.exec(execFileSync('xprop', ['-id', win, 'WM_TRANSIENT_FOR'], { encoding: 'utf8' }))?.[1];
    assert.ok(parent, 'the dialog has a parent window');
    assert.equal(Number(xdotool('getwindowpid', String(Number(parent)))), host.pid);
    await host.screenshot(join(ARTIFACTS, 'host-print-dialog.png'), { root: true });
    xdotool('windowactivate', '--sync', win);
    xdotool('key', '--clearmodifiers', 'Escape');
    assert.deepEqual(await printAnswer(host), { done: true, value: 'cancelled' });
    await dialogGone();

    // Ctrl+P, then Enter prints the whole document. (Which pages a printer is
    // asked for, and the refusal of chosen pages on a printer that takes the
    // whole file, are the unit tests' of the page-range rule: keys given to
    // GTK's dialog before it has found its printers leave it in states that
    // depend on timing.)
    const out = join(outDir, 'output.pdf');
    await host.pressKey('p', [CONTROL]);
    win = await printDialogWindow();
    xdotool('windowactivate', '--sync', win);
    // The printer list has the focus: Down chooses its first printer (GTK's
    // print to file, the only one here) and Enter prints. Both do nothing
    // until the dialog has found its printers.
    await eventually(() => {
      if (!dialogUp()) return true;
      xdotool('key', '--clearmodifiers', 'Down', 'Return');
      return false;
    }, 20000, 'the print dialog to print');
    await eventually(() => existsSync(out), 20000, 'the printed file');
    await eventually(async () => (await toasts(host)).includes(en.printSent), 20000, 'the "sent" message');
    assert.deepEqual(await toasts(host), [en.printSent], 'Cancel showed no message');
    assert.deepEqual(readFileSync(out), readFileSync(book), 'the PDF file itself was printed');
    const text = pdftotext(out);
    assert.equal(text, pdftotext(book));
    assert.equal(text.split('\f').filter((p) => p.trim()).length, 3, 'three pages of text');
  } finally {
    await host.close();
  }
});

// Protected documents in the real program: the password dialog on a
// hand-over and at launch, a wrong password then the right one, declining
// it, and the password kept out of the data file and the logs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { startHost, runHost, hostEnv, eventually, documentsShown } from '../support/host-driver.js';
import { buildPdf } from '../support/pdf-fixtures.js';

const RIGHT = 'sesame-7431';
const WRONG = 'mellon-2958';
let dir;
let book;
let locked;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-password-e2e-'));
  book = join(dir, 'book.pdf');
  writeFileSync(book, buildPdf({ pages: 6, title: 'An open book' }));
  const plain = join(dir, 'plain.pdf');
  writeFileSync(plain, buildPdf({ pages: 4, title: 'A locked book' }));
  locked = join(dir, 'locked.pdf');
  execFileSync('qpdf', ['--encrypt', RIGHT, `${RIGHT}-owner`, '256', '--', plain, locked]);
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

function reader(host) {
  return host.run(async () => {
    const { state } = await import('./core/state.js');
    const box = document.getElementById('passwordBox');
    return {
      docId: state.docId,
      page: state.currentPage,
      asking: !box.classList.contains('closed'),
      focused: document.activeElement?.id ?? null,
      wrong: !document.getElementById('passwordWrong').hidden,
      field: document.getElementById('passwordInput').value,
      start: !document.getElementById('startScreen').classList.contains('closed'),
    };
  });
}

async function until(host, check, what) {
  let last = null;
  return eventually(async () => {
    last = await reader(host);
    return check(last) ? last : null;
  }, 30000, () => `${what}: ${JSON.stringify(last)}`);
}

async function type(host, text) {
  for (const ch of text) await host.pressKey(ch);
}

const ENTER = '\uE007';
const ESCAPE = '\uE00C';

test('a handed-over protected document asks, refuses a wrong password, and Escape keeps the open one', async () => {
  const host = await startHost({ args: [book] });
  try {
    await documentsShown(host, 1);
    await host.run(async () => { (await import('./view/page-view.js')).showPage(3); });
    await until(host, (r) => r.page === 3, 'page 3');

    const handOver = async () => {
      const result = await runHost([locked], { env: hostEnv(host.dataHome) });
      assert.equal(result.status, 0, result.stderr);
    };
    await handOver();
    await until(host, (r) => r.asking && r.focused === 'passwordInput', 'the password dialog');
    // A reader key typed into the field stays in it: "d" would switch spreads.
    await type(host, `d${WRONG}`);
    await host.pressKey(ENTER);
    const retry = await until(host, (r) => r.asking && r.wrong, 'the wrong-password notice');
    assert.equal(retry.field, '', 'the field is emptied for the next try');
    assert.equal(retry.docId, `book.pdf|${readFileSync(book).length}`);

    await host.pressKey(ESCAPE);
    const back = await until(host, (r) => !r.asking, 'the dialog to close');
    assert.deepEqual([back.docId, back.page, back.start], [`book.pdf|${readFileSync(book).length}`, 3, false]);
    assert.equal(await host.run(() => document.querySelectorAll('#pageHost canvas').length), 1);

    await handOver();
    await until(host, (r) => r.asking && !r.wrong, 'the dialog again');
    await type(host, RIGHT);
    await host.pressKey(ENTER);
    // The document counts as open once its first view is up: until then
    // its own first show is still to write its starting page.
    await documentsShown(host, 2);
    const opened = await until(host, (r) => r.docId?.startsWith('locked.pdf|'), 'the protected document');
    assert.equal(opened.asking, false);
    assert.equal(opened.field, '');
    // Its progress is kept as any document's.
    await host.run(async () => { await (await import('./view/page-view.js')).showPage(2); });
    await host.run(async () => { await (await import('./core/store.js')).store.flush(); });
    const data = readFileSync(join(host.dataHome, 'com.tamsel.app', 'data.json'), 'utf8');
    assert.equal(JSON.parse(data).progress[opened.docId].page, 2);
    for (const secret of [RIGHT, WRONG]) {
      assert.ok(!data.includes(secret), 'no password in data.json');
      assert.ok(!host.driverLog().includes(secret), 'no password in the log');
    }
  } finally {
    await host.close();
  }
});

test('declining the password of the launch document leaves the start screen', async () => {
  const host = await startHost({ args: [locked] });
  try {
    await until(host, (r) => r.asking, 'the password dialog');
    await host.click('#btnPasswordCancel');
    const s = await until(host, (r) => !r.asking && r.start, 'the start screen');
    assert.equal(s.docId, null);
    assert.equal(await host.run(() => document.getElementById('toast').textContent), '');
  } finally {
    await host.close();
  }
});

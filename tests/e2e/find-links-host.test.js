// Finding, copying and following links in the real program: a word known
// from pdftotext found on a later page, Chinese, Arabic and Urdu words in a
// PDF set with real fonts, two lines selected with a real drag and copied,
// a contents link followed and undone with Alt+Left, a web link reaching the
// desktop's (stand-in) handler while a file link and a program link go
// nowhere.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startHost, documentsShown, eventually } from '../support/host-driver.js';
import { textBook, pangoPdf } from '../support/pdf-text-book.js';
import { desktopWithHandlers, handledLinks } from '../support/desktop-handlers.js';

const KEY = { ctrl: '\uE009', alt: '\uE00A', shift: '\uE008', enter: '\uE007', left: '\uE012', f3: '\uE033' };
const WEB_LINK = 'http://example.org/driftleaf?from=contents';

let dir;
let bookPath;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-find-'));
  bookPath = join(dir, 'book.pdf');
  writeFileSync(bookPath, textBook([
    [{ text: 'Contents', size: 24 }, { text: 'Chapter one ........ 3', link: { page: 3 } },
      { text: 'Chapter two ........ 5', link: { name: 'chapter.two' } },
      { text: 'The project site', link: { uri: WEB_LINK } },
      { text: 'A local file', link: { uri: 'file:///etc/passwd' } },
      { text: 'A program', link: { launch: '/usr/bin/xterm' } }],
    ['The first line of the passage reads on', 'and the second line ends it here.', 'A third line stays out.'],
    [{ text: 'Chapter one', size: 24 }, 'Nothing to find here.'],
    ['Plain text again.'],
    [{ text: 'Chapter two', size: 24 }, 'Here lives the word zephyrine, once.'],
  ], { 'chapter.two': 5 }));
});
after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// Presses keys together (the first ones held), then lets them go.
function chord(host, ...keys) {
  const down = keys.map((value) => ({ type: 'keyDown', value }));
  const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
  return host.perform([{ type: 'key', id: 'keyboard', actions: [...down, ...up] }]);
}

function typeText(host, text) {
  const actions = [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  return host.perform([{ type: 'key', id: 'keyboard', actions }]);
}

const pageNow = (host) => host.run(async () => (await import('./core/state.js')).state.currentPage);
const countText = (host) => host.run(() => document.getElementById('findCount').textContent);

// Waits until the text layer of page `page` is on screen.
async function textShown(host, page) {
  const ok = await eventually(() => host.run((p) => !!document.querySelector(`.page-overlay[data-page="${p}"] .textLayer span`), page), 20000);
  assert.ok(ok, `the text of page ${page} is shown`);
}

// The centre of the text piece holding `text` on the shown page, in CSS px.
function pieceCentre(host, text) {
  return host.run((t) => {
    const span = [...document.querySelectorAll('.textLayer span')].find((s) => s.textContent.includes(t));
    if (!span) return null;
    const r = span.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), left: r.left, right: r.right };
  }, text);
}

async function clickAt(host, { x, y }) {
  await host.perform([{
    type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
    actions: [{ type: 'pointerMove', x, y, origin: 'viewport', duration: 0 }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
  }]);
}

test('find: a word on a later page, the count, next and previous with wrapping, Escape', async () => {
  const host = await startHost({ args: [bookPath] });
  try {
    await documentsShown(host);
    await textShown(host, 1);
    // What pdftotext finds is what the reader must find.
    const pdftext = execFileSync('pdftotext', [bookPath, '-'], { encoding: 'utf8' });
    assert.equal(pdftext.match(/chapter/gi).length, 4);
    await chord(host, KEY.ctrl, 'f');
    assert.equal(await host.run(() => document.activeElement.id), 'findInput');
    await typeText(host, 'ZEPHYRINE');
    await host.perform([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: KEY.enter }, { type: 'keyUp', value: KEY.enter }] }]);
    assert.ok(await eventually(async () => (await pageNow(host)) === 5, 10000), 'turned to page 5');
    assert.ok(await eventually(() => host.run(() => document.querySelector('.page-overlay[data-page="5"] .highlight.selected')?.textContent), 10000) === 'zephyrine');
    assert.equal(await eventually(async () => ((await countText(host)) === '1 of 1' ? '1 of 1' : null), 10000), '1 of 1');

    // A new query: the four chapters, stepping on from page 5 and round.
    await host.run(() => { const i = document.getElementById('findInput'); i.select(); });
    await typeText(host, 'chapter');
    await eventually(async () => (await countText(host)).endsWith('of 4'), 10000);
    const seen = [];
    for (let i = 0; i < 4; i++) {
      await host.pressKey(KEY.f3);
      seen.push(await eventually(async () => {
        const c = await countText(host);
        return seen.at(-1) !== c && /^\d of 4$/.test(c) ? c : null;
      }, 10000));
    }
    assert.equal(new Set(seen).size, 4, `each match once before wrapping: ${seen}`);
    await chord(host, KEY.shift, KEY.f3);
    assert.equal(await eventually(async () => ((await countText(host)) === seen[2] ? seen[2] : null), 10000), seen[2]);
    await host.pressKey('\uE00C');
    assert.equal(await host.run(() => document.getElementById('findBox').classList.contains('closed')), true);
    assert.equal(await host.run(() => document.querySelectorAll('.highlight').length), 0);
  } finally {
    await host.close();
  }
});

test('find: Chinese, Arabic and Urdu words in a PDF set with real fonts', async () => {
  const pdf = pangoPdf(dir, 'scripts', '第一章 读书的乐趣\nمرحبا بالعالم العربي\nیہ اردو کا جملہ ہے\n', 'Noto Sans CJK SC, Noto Naskh Arabic 20');
  const host = await startHost({ args: [pdf] });
  try {
    await documentsShown(host);
    await textShown(host, 1);
    await chord(host, KEY.ctrl, 'f');
    for (const word of ['读书', 'العربي', 'اردو']) {
      await host.run((w) => {
        const input = document.getElementById('findInput');
        input.value = w;
        input.dispatchEvent(new Event('input'));
      }, word);
      const count = await eventually(async () => ((await countText(host)) === '1 of 1' ? '1 of 1' : null), 10000);
      assert.equal(count, '1 of 1', word);
      const marked = await eventually(async () => {
        const text = await host.run(() => [...document.querySelectorAll('.highlight')].map((m) => m.textContent).join(''));
        return text.replace(/\s/g, '') === word ? word : null;
      }, 10000);
      assert.equal(marked, word, `${word} is highlighted`);
    }
  } finally {
    await host.close();
  }
});

test('a drag across two lines copies their text as pdftotext reads it; a click keeps the zone zoom', async () => {
  const host = await startHost({ args: [bookPath] });
  try {
    await documentsShown(host);
    await host.run(async () => { await (await import('./view/page-view.js')).showPage(2); });
    await textShown(host, 2);
    const first = await pieceCentre(host, 'The first line');
    const second = await pieceCentre(host, 'and the second line');
    await host.perform([{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', x: Math.floor(first.left) + 1, y: first.y, origin: 'viewport', duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerMove', x: Math.floor(second.right) - 1, y: second.y, origin: 'viewport', duration: 150 },
        { type: 'pointerUp', button: 0 },
      ],
    }]);
    await chord(host, KEY.ctrl, 'c');
    const copied = await eventually(() => host.run(() => navigator.clipboard.readText().catch(() => '')), 5000);
    const expected = execFileSync('pdftotext', ['-f', '2', '-l', '2', bookPath, '-'], { encoding: 'utf8' })
      .split('\n').filter(Boolean).slice(0, 2).join('\n');
    assert.equal(copied.trim().replace(/[ \t]+\n/g, '\n'), expected);
    assert.equal(await host.run(() => document.getElementById('pageHost').classList.contains('part-top')), false, 'the drag did not zoom');

    // Escape clears the selection; a plain click on the text zooms its third.
    await host.pressKey('\uE00C');
    assert.equal(await host.run(() => document.getSelection().isCollapsed), true);
    await clickAt(host, first);
    assert.ok(await eventually(() => host.run(() => !!document.querySelector('.part-zoom-wrap canvas')), 10000), 'the click zoomed');
  } finally {
    await host.close();
  }
});

test('links: a contents entry turns there and Alt+Left comes back; a web link reaches the handler, file and program links go nowhere', async () => {
  const desk = desktopWithHandlers(join(dir, 'desk'), ['http', 'https', 'mailto']);
  const host = await startHost({ args: [bookPath], env: desk.env });
  try {
    await documentsShown(host);
    await textShown(host, 1);
    await clickAt(host, await pieceCentre(host, 'Chapter one'));
    assert.ok(await eventually(async () => (await pageNow(host)) === 3, 10000), 'turned to chapter one');
    await chord(host, KEY.alt, KEY.left);
    assert.ok(await eventually(async () => (await pageNow(host)) === 1, 10000), 'back on the contents');
    await textShown(host, 1);
    await clickAt(host, await pieceCentre(host, 'Chapter two'));
    assert.ok(await eventually(async () => (await pageNow(host)) === 5, 10000), 'named destination');
    await chord(host, KEY.alt, KEY.left);
    assert.ok(await eventually(async () => (await pageNow(host)) === 1, 10000));
    await chord(host, KEY.alt, '\uE014');
    assert.ok(await eventually(async () => (await pageNow(host)) === 5, 10000), 'Alt+Right goes forward again');
    await chord(host, KEY.alt, KEY.left);
    assert.ok(await eventually(async () => (await pageNow(host)) === 1, 10000));
    await textShown(host, 1);

    // The hand and the address on hover; then the clicks, the web one last.
    assert.equal(await host.run(() => getComputedStyle(document.querySelector('.doc-link:not(.inert)')).cursor), 'pointer');
    await clickAt(host, await pieceCentre(host, 'A local file'));
    await clickAt(host, await pieceCentre(host, 'A program'));
    await clickAt(host, await pieceCentre(host, 'The project site'));
    assert.equal(await host.run(() => document.getElementById('linkStatus').textContent), WEB_LINK);
    const links = await eventually(() => handledLinks(desk.log).length && handledLinks(desk.log), 10000);
    assert.deepEqual(links, [WEB_LINK]);
    assert.equal(await pageNow(host), 1, 'no link click zoomed or turned');
    assert.equal(await host.run(() => !!document.querySelector('.part-zoom-wrap')), false);
    assert.equal(await host.run(() => location.href), 'driftleaf://localhost/index.html', 'the page stays');
    const refused = await host.call('opener:open-link', { url: 'file:///etc/passwd' });
    assert.deepEqual(refused, { err: 'url not allowed: file:///etc/passwd', errType: 'string' });
  } finally {
    await host.close();
  }
});


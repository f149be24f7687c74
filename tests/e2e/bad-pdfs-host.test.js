// Damaged, hostile and extreme PDF files in the real program: each opens or
// gets its message, nothing is fetched from the network meanwhile (every
// outside request goes to a proxy that logs and refuses it), clicks on the
// documents' links and scripts leave neither the page nor the program (a
// stand-in desktop handler would log any link handed to it), and the reader
// stays usable after the worst of them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { documentsShown, startHost, eventually, sleep } from '../support/host-driver.js';
import {
  writeBadPdfs, goodPdf, LINKS, SCRIPT_MARK, PAGE_SIZE,
} from '../support/bad-pdfs.js';

const en = JSON.parse(readFileSync(new URL('../../web/locales/en.json', import.meta.url), 'utf8'));
const REFUSAL_TEXTS = [en.corruptPdf, en.encryptedPdf];
const PAGE_URL = 'driftleaf://localhost/index.html';
const KEY = { end: '\uE010', right: '\uE014', escape: '\uE00C' };

let dir;
let corpus;
let goodPath;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-bad-pdfs-e2e-'));
  corpus = writeBadPdfs(dir);
  goodPath = join(dir, 'good.pdf');
  writeFileSync(goodPath, goodPdf());
});

after(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

// A proxy that writes down the first line of every request sent to it
// (a CONNECT for https) and answers none of them.
async function startLoggingProxy() {
  const requests = [];
  const server = createServer((socket) => {
    socket.once('data', (data) => {
      requests.push(data.toString('latin1').split('\r\n')[0]);
      socket.destroy();
    });
    socket.on('error', () => {}); // the client gave up first: nothing to log
  });
  await new Promise((ok) => { server.listen(0, '127.0.0.1', ok); });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise((ok) => { server.close(ok); }),
  };
}

// A data and config home where a stand-in program is the desktop's handler
// for web and file links and plain text, writing what it is given to a log.
const WEB_LINK = LINKS.find((l) => l.target.startsWith('http:')).target;

function desktopWithHandlers() {
  const data = join(dir, 'desk', 'data');
  const config = join(dir, 'desk', 'config');
  const log = join(dir, 'desk', 'handled.txt');
  mkdirSync(join(data, 'applications'), { recursive: true });
  mkdirSync(config, { recursive: true });
  const script = join(dir, 'desk', 'catch-link.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const types = ['x-scheme-handler/http', 'x-scheme-handler/https', 'x-scheme-handler/file', 'text/plain', 'application/x-executable'];
  writeFileSync(join(data, 'applications', 'link-catcher.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Link catcher', `Exec=${script} %u`, 'NoDisplay=true',
    `MimeType=${types.join(';')};`, '',
  ].join('\n'));
  writeFileSync(join(config, 'mimeapps.list'), ['[Default Applications]', ...types.map((t) => `${t}=link-catcher.desktop`), ''].join('\n'));
  return {
    env: { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config },
    handled: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
  };
}

// Opens a path the way the reader opens any path and resolves once the open
// ended, with the reader's state and the toast it showed.
function openPath(host, path) {
  return host.run(async (p) => {
    const toast = document.getElementById('toast');
    toast.textContent = '';
    await (await import('./open/open.js')).openPath(p);
    const { state } = await import('./core/state.js');
    return {
      docId: state.docId,
      pages: state.pdfDoc?.numPages ?? 0,
      page: state.currentPage,
      toast: toast.textContent,
      canvases: document.querySelectorAll('#pageHost canvas').length,
    };
  }, path);
}

async function actions(host, list) {
  const res = await fetch(`${host.base}/session/${host.sessionId}/actions`, {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ actions: list }),
  });
  if (!res.ok) throw new Error(`actions: ${res.status} ${await res.text()}`);
}

const pressKey = (host, key) => actions(host, [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }]);

// A real click at a point of the shown page, in points from its top-left corner.
async function clickOnPage(host, [px, py]) {
  const at = await host.run((x, y, pw) => {
    const box = document.querySelector('#pageHost canvas.base').getBoundingClientRect();
    const k = box.width / pw;
    return { x: Math.round(box.left + x * k), y: Math.round(box.top + y * k) };
  }, px, py, PAGE_SIZE[0]);
  await actions(host, [{
    type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
    actions: [{ type: 'pointerMove', origin: 'viewport', x: at.x, y: at.y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
  }]);
}

// Whether the page shows one of its thirds (want) or the whole page.
const partShown = (host, shown) => eventually(() => host.run(async (want) => {
  const { state } = await import('./core/state.js');
  const wrap = document.querySelector('#pageHost .part-zoom-wrap');
  return want ? state.partZoom != null && !!wrap : state.partZoom == null && !wrap && !!document.querySelector('#pageHost canvas.base');
}, shown), 30000);

const settledAt = (host, n) => eventually(() => host.run(async (want) => {
  const { state } = await import('./core/state.js');
  return state.currentPage === want && !state.animating && document.querySelectorAll('#pageHost canvas').length === 1;
}, n), 30000);

test('the corpus opens or is refused, fetches nothing, hands only its web link to the desktop and leaves the reader usable', async () => {
  const proxy = await startLoggingProxy();
  const desk = desktopWithHandlers();
  // Handed over at launch, the good one first: the page reads nothing else.
  const host = await startHost({
    args: [goodPath, ...corpus.map((c) => c.path)],
    env: { ...desk.env, http_proxy: proxy.url, https_proxy: proxy.url },
  });
  try {
    await host.run(async () => { await (await import('./app.js')).start(); });
    await documentsShown(host, 1);
    // Start-up is over (a country lookup included): from here on the reader
    // has no reason to ask the network for anything.
    const atStart = proxy.requests.length;

    for (const c of corpus) {
      const s = await openPath(host, c.path);
      if (c.opens) {
        assert.deepEqual([s.docId, s.pages, s.page, s.canvases], [`${c.name}|${statSync(c.path).size}`, c.pages, 1, 1], c.note);
        // (A part toast of the clicks before may come late; no refusal may.)
        assert.ok(!REFUSAL_TEXTS.includes(s.toast), `${c.note}: ${s.toast}`);
      } else {
        assert.equal(s.toast, en[c.toast], c.note);
      }
      if (c.name === 'script.pdf') {
        // Its script is in the open action, the names, the page and a link
        // over the whole page: click it and turn onto the second page.
        await clickOnPage(host, [PAGE_SIZE[0] / 2, PAGE_SIZE[1] / 2]);
        await pressKey(host, KEY.right);
        assert.ok(await settledAt(host, 2), 'turned to the second page');
      }
      if (c.name === 'links.pdf') {
        // A link takes its click (no third of the page is shown): the web one
        // goes to the desktop once the pointer has shown it, the file and
        // program ones nowhere. The links lie over the page once its text is
        // up, a moment after its picture.
        await eventually(() => host.run((url) => !!document.querySelector(`#pageHost .doc-link[href="${url}"]`), WEB_LINK), 15000, 'the page\'s links');
        for (const { rect: [x0, top, x1, bottom] } of LINKS) await clickOnPage(host, [(x0 + x1) / 2, (top + bottom) / 2]);
        assert.ok(await eventually(() => desk.handled().includes(WEB_LINK), 30000), 'the web link reached the desktop');
        assert.ok(await partShown(host, false), 'no link click showed a third of the page');
      }
      if (c.name === 'ten-thousand.pdf') {
        await pressKey(host, KEY.end);
        assert.ok(await settledAt(host, 10000), 'the last of 10,000 pages is shown');
      }
    }
    // Still usable after all of them: a good document opens and turns.
    const good = await openPath(host, goodPath);
    assert.equal(good.docId, `good.pdf|${statSync(goodPath).size}`);
    await pressKey(host, KEY.right);
    assert.ok(await settledAt(host, 2), 'the good document turns');

    // Anything a link or script set off would have arrived by now.
    await sleep(1500);
    assert.deepEqual(proxy.requests.slice(atStart), [], 'nothing fetched from the network');
    assert.deepEqual(desk.handled(), [WEB_LINK], 'only the web link handed to the desktop');
    assert.equal(await host.run(() => location.href), PAGE_URL, 'the page stays');
    assert.equal((await host.windowHandles()).length, 1, 'no second web view');
    assert.equal(await host.run((mark) => window[mark] ?? null, SCRIPT_MARK), null, 'no document script ran');

    // The proxy does see what is sent out: the host's own country lookup at
    // start-up reached it. The page's own requests never leave the web view
    // (tests/e2e/no-network-host.test.js).
    assert.ok(proxy.requests.slice(0, atStart).some((l) => l.includes('www.cloudflare.com')),
      `the host's lookup reached the proxy: ${JSON.stringify(proxy.requests)}`);
  } finally {
    await host.close();
    await proxy.close();
  }
});

// Nothing leaves the reader's page: a script in it cannot reach a listener
// on this machine by fetch, picture or WebSocket, and a release build loads
// its page from the app itself whatever DRIFTLEAF_DEV_SERVER says.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { documentsShown, makePdf, startHost } from '../support/host-driver.js';

const DEV_SERVER_PORT = 8123;

let dir;
let host;

// A TCP listener that records every connection made to it, whatever is sent.
async function listener(port = 0) {
  const seen = [];
  const server = createServer((socket) => {
    seen.push(socket.remotePort);
    socket.on('error', () => {});
    socket.destroy();
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return { seen, port: server.address().port, close: () => new Promise((r) => server.close(r)) };
}

let target;
let devServer = null;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-nonet-'));
  target = await listener();
  try {
    devServer = await listener(DEV_SERVER_PORT);
  } catch {
    devServer = null;  // the port is taken on this machine: that check skips
  }
  host = await startHost({ args: [makePdf(dir, 'book.pdf')], env: { DRIFTLEAF_DEV_SERVER: '1' } });
  await documentsShown(host, 1);
});

after(async () => {
  if (host) await host.close();
  await target?.close();
  await devServer?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('a fetch, a picture and a WebSocket to a local listener never arrive', async () => {
  const outcomes = await host.run(async (port) => {
    const base = `127.0.0.1:${port}`;
    const limit = (promise) => Promise.race([promise, new Promise((r) => { setTimeout(() => r('no answer in 10 s'), 10000); })]);
    const viaFetch = fetch(`http://${base}/fetch`, { method: 'POST', body: 'secret' })
      .then((r) => `answered ${r.status}`, (e) => `failed ${e.name}`);
    const viaImage = new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve('loaded');
      image.onerror = () => resolve('failed');
      image.src = `http://${base}/image.png?secret`;
    });
    const viaSocket = new Promise((resolve) => {
      try {
        const socket = new WebSocket(`ws://${base}/socket`);
        socket.onopen = () => resolve('opened');
        socket.onerror = () => resolve('failed');
      } catch (e) {
        resolve('failed');  // refused before it began (the page's policy)
      }
    });
    return { fetch: await limit(viaFetch), image: await limit(viaImage), socket: await limit(viaSocket) };
  }, target.port);
  // Every attempt has ended in the page: none can still be on its way.
  assert.deepEqual(outcomes, { fetch: 'failed TypeError', image: 'failed', socket: 'failed' });
  assert.deepEqual(target.seen, [], 'connections that reached the listener');
});

test('a release build ignores DRIFTLEAF_DEV_SERVER', async (t) => {
  if (!devServer) {
    t.skip(`port ${DEV_SERVER_PORT} is taken on this machine, so a connection to it could not be seen`);
    return;
  }
  assert.equal(await host.run(() => location.href), 'driftleaf://localhost/index.html');
  assert.equal(await host.run(() => typeof window.__DRIFTLEAF__.invoke), 'function');
  assert.deepEqual(devServer.seen, [], 'the development server was never asked');
});

test('the host answers the country lookup, with the trace or with nothing', async () => {
  const answer = await host.run(() => Promise.race([
    window.__DRIFTLEAF__.invoke('locale:country-trace').then((v) => ({ v }), (e) => ({ e: String(e) })),
    new Promise((r) => { setTimeout(() => r({ e: 'no answer in 10 s' }), 10000); }),
  ]));
  assert.equal(answer.e, undefined);
  assert.ok(answer.v === null || /^loc=/m.test(answer.v), JSON.stringify(answer));
});

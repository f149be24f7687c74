// data.json when things go wrong around the real program: the reader killed
// with SIGKILL at random moments while it saves page after page, and a data
// folder that refuses every write. bench/power-loss.js runs many more kills.
import { test } from 'node:test';
import { spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { HOST_BIN, ROOT, documentsShown, eventually, startHost } from '../support/host-driver.js';
import { makePdf } from '../support/pdf-pages.js';
import { dataFolder, powerLossRound } from '../support/power-loss.js';

const KILLS = 10;

test('killed at random moments while saving, the reader leaves a whole and current data.json', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-kill-'));
  const pdf = join(dir, 'long.pdf');
  writeFileSync(pdf, makePdf({ pages: 30 }));
  const dataHome = join(dir, 'data');
  try {
    for (let round = 1; round <= KILLS; round += 1) {
      const killAfterMs = 150 + Math.floor(Math.random() * 2000);
      const result = await powerLossRound({ dataHome, pdf, killAfterMs });
      assert.deepEqual(result.faults, [], `round ${round}, killed ${killAfterMs} ms after the first turn`);
    }
    const saved = JSON.parse(readFileSync(join(dataFolder(dataHome), 'data.json'), 'utf8'));
    assert.ok(Object.values(saved.progress).some((entry) => entry.page > 1), 'the turns reached data.json');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

const READ_ONLY_DATA = join(ROOT, 'tests', 'support', 'read-only-data.sh');

// Whether this user may mount the data folder read-only in a namespace of its own.
function canMountReadOnly(dataHome) {
  const run = spawnSync(READ_ONLY_DATA, [], { env: { ...process.env, XDG_DATA_HOME: dataHome, DRIFTLEAF_READ_ONLY_BIN: 'true' } });
  return run.status === 0;
}

test('with a read-only data folder the reader keeps working, logs the failed saves and keeps data.json', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-ro-'));
  const pdf = join(dir, 'book.pdf');
  writeFileSync(pdf, makePdf({ pages: 4 }));
  const docId = `book.pdf|${statSync(pdf).size}`;
  const dataHome = join(dir, 'data');
  mkdirSync(dataFolder(dataHome), { recursive: true });
  const stored = JSON.stringify({
    progress: { [docId]: { page: 3, zoom: 1, ts: 5 } }, recents: [], settings: { turnStyle: 'curl' }, migrated: true,
  });
  writeFileSync(join(dataFolder(dataHome), 'data.json'), stored);
  if (!canMountReadOnly(dataHome)) {
    rmSync(dir, { recursive: true, force: true });
    t.skip('cannot mount a folder read-only here (needs root or CAP_SYS_ADMIN for unshare and mount)');
    return;
  }
  const host = await startHost({
    args: [pdf],
    bin: READ_ONLY_DATA,
    env: { XDG_DATA_HOME: dataHome, DRIFTLEAF_READ_ONLY_BIN: HOST_BIN },
  });
  const readerAt = () => host.run(async () => {
    const { state } = await import('./core/state.js');
    return state.animating ? null : state.currentPage;
  });
  try {
    assert.deepEqual(await documentsShown(host, 1), [docId]);
    assert.equal(await eventually(readerAt), 3, 'resumed from the stored position');
    await host.run(() => {
      window.__errors = [];
      const error = console.error;
      console.error = (...args) => { window.__errors.push(args.map(String).join(' ')); error(...args); };
    });
    await host.pressKey('\uE014');
    assert.equal(await eventually(async () => (await readerAt()) === 4 && 4), 4, 'the page still turns');
    const logged = await eventually(() => host.run(() => window.__errors.join('\n')));
    assert.match(logged, /store save failed.*\(os error 30\)/, 'the failed save of the turn is logged');
    assert.equal(readFileSync(join(dataFolder(dataHome), 'data.json'), 'utf8'), stored, 'data.json unchanged');
    assert.deepEqual(readdirSync(dataFolder(dataHome)), ['data.json']);
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

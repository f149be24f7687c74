// Files handed over in one run stay readable in the next through the recent
// list, and only those: the grants are the host's own, kept beside the data.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { documentsShown, eventually, makePdf, startHost } from '../support/host-driver.js';
import { REFUSED_EVERYWHERE, tryEveryRoute } from '../support/read-routes.js';

let dir;
let home;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'driftleaf-grants-'));
  home = join(dir, 'data');
});

after(() => rmSync(dir, { recursive: true, force: true }));

const readJson = (file) => {
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
};

test('a PDF handed over in an earlier run is served after a restart through its recent card, and no other', async () => {
  const given = makePdf(dir, 'given.pdf');
  const never = makePdf(dir, 'never.pdf');
  const first = await startHost({ args: [given], env: { XDG_DATA_HOME: home } });
  try {
    await documentsShown(first, 1);
    const kept = await eventually(() => {
      const data = readJson(join(home, 'com.tamsel.app', 'data.json'));
      const grants = readJson(join(home, 'com.tamsel.app', 'grants.json'));
      return data?.recents?.[0]?.path === given && data.recents[0].thumb && grants?.files?.includes(given) && grants;
    }, 20000);
    assert.ok(kept, `grants.json: ${existsSync(join(home, 'com.tamsel.app', 'grants.json'))}`);
    assert.deepEqual(kept.files, [given]);
  } finally {
    await first.close();
  }

  const second = await startHost({ env: { XDG_DATA_HOME: home } });
  try {
    const card = await eventually(() => second.run(() => document.querySelector('#recentList [title]')?.title), 20000);
    assert.equal(card, given, 'the recent card is back');
    assert.deepEqual(await tryEveryRoute(second, never), REFUSED_EVERYWHERE);
    const served = await tryEveryRoute(second, given);
    assert.deepEqual(served, {
      ...served,
      chunk: 'bytes 64',
      piece: 'ok 10',
      localFile: 'status 200',
      fileUrl: 'refused TypeError',
    });
    assert.match(served.size, /^ok \d+$/);
  } finally {
    await second.close();
  }
});

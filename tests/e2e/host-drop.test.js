// Files dragged onto the real window from another program: the page hears
// drag-enter, drag-leave and drag-drop with the paths, the web view itself
// never navigates to a dropped file, and dropped files become readable
// through the local-file URL.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePdf, startHost } from '../support/host-driver.js';
import { dragFiles } from '../support/drag-source.js';

test('dragging files over the window and dropping them', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-drop-'));
  const pdf = makePdf(dir, 'Dropped Book.pdf');
  const notes = join(dir, 'notes.txt');
  writeFileSync(notes, 'not a pdf');
  const host = await startHost();
  try {
    for (const name of ['drag-enter', 'drag-leave', 'drag-drop']) await host.listen(name);
    const [x, y] = await host.run(() => [Math.round(screenX + outerWidth / 2), Math.round(screenY + outerHeight / 2)]);

    await dragFiles([pdf], x, y, { drop: false });
    assert.ok((await host.events('drag-enter')).length >= 1, 'drag-enter');
    assert.ok((await host.events('drag-leave')).length >= 1, 'drag-leave');
    assert.deepEqual(await host.events('drag-drop'), []);

    await dragFiles([notes, pdf], x, y);
    const drops = await host.events('drag-drop');
    assert.equal(drops.length, 1);
    assert.deepEqual(drops[0].paths, [notes, pdf]);
    assert.equal(await host.run(() => location.href), 'driftleaf://localhost/index.html');
    const status = await host.run(async (p) => (await fetch(`driftleaf-file://localhost/${encodeURIComponent(p)}`)).status, pdf);
    assert.equal(status, 200);
  } finally {
    await host.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

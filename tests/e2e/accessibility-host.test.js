// The page's text for screen readers in the real program: walking the
// desktop's accessibility tree (AT-SPI, what Orca reads) finds the first
// page's heading and lines in reading order, and after a turn the new
// page's words. The test starts the accessibility bus inside its own
// session bus (scripts/with-display.sh gives one) and lets the program
// join it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHost, documentsShown, eventually } from '../support/host-driver.js';
import { textBook } from '../support/pdf-text-book.js';

const ATSPI_TEXT = fileURLToPath(new URL('../support/atspi-text.py', import.meta.url));
const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';
const ARROW_RIGHT = '\uE014';

// The accessibility tree's texts of process `pid`, or null while it is not
// on the bus. Debian's python3 holds pyatspi, whatever python3 comes first.
function treeTexts(pid) {
  return new Promise((resolve, reject) => {
    execFile('/usr/bin/python3', [ATSPI_TEXT, String(pid)], { timeout: 30000 }, (err, stdout, stderr) => {
      if (!err) resolve(JSON.parse(stdout));
      else if (err.code === 2) resolve(null);
      else reject(new Error(`the accessibility tree could not be read: ${stderr || err.message}`));
    });
  });
}

// The first text of the tree that holds every one of `words`.
const holding = (texts, words) => texts?.find((t) => words.every((w) => t.includes(w)));

test('AT-SPI reads the shown page\'s text: page 1\'s heading and lines in order, then the next page\'s', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'driftleaf-a11y-'));
  const book = join(dir, 'book.pdf');
  writeFileSync(book, textBook([
    [{ text: 'Quiet Harbours', size: 24 }, 'The tide comes in twice a day.', 'Boats rest on the mud between.'],
    [{ text: 'Lighthouse Keepers', size: 24 }, 'Their lamps were trimmed at dusk.'],
  ]));
  const bus = spawn(BUS_LAUNCHER, ['--launch-immediately'], { stdio: 'ignore' });
  let host = null;
  try {
    host = await startHost({ args: [book], env: { NO_AT_BRIDGE: '0' } });
    await documentsShown(host, 1);
    const pid = host.pid;

    const first = await eventually(async () => holding(await treeTexts(pid), ['Quiet Harbours']), 30000,
      async () => `page 1's heading in the tree: ${JSON.stringify(await treeTexts(pid))}`);
    const page = holding(await treeTexts(pid), ['Quiet Harbours', 'twice a day', 'mud between']);
    assert.ok(page, `page 1's lines under its heading: ${first}`);
    assert.ok(page.indexOf('Quiet Harbours') < page.indexOf('twice a day')
      && page.indexOf('twice a day') < page.indexOf('mud between'), `in reading order: ${page}`);

    await host.perform([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: ARROW_RIGHT }, { type: 'keyUp', value: ARROW_RIGHT }] }]);
    await eventually(async () => {
      const texts = await treeTexts(pid);
      return holding(texts, ['Lighthouse Keepers', 'trimmed at dusk']) && !holding(texts, ['Quiet Harbours']);
    }, 30000, async () => `page 2's words alone in the tree: ${JSON.stringify(await treeTexts(pid))}`);
  } finally {
    await host?.close();
    bus.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

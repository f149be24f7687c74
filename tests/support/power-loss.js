// Kills the reader with SIGKILL at a random moment while it saves reading
// progress, page turn after page turn, and checks what a crash or power cut
// leaves in data.json. Used by tests/e2e/power-loss-host.test.js (a few
// rounds) and bench/power-loss.js (many).
//
// One round: start the reader on `pdf` with the data folder `dataHome` (kept
// between rounds), check it resumed at the page data.json holds, press the
// right or left arrow every TURN_GAP_MS (just over the store's 400 ms delay,
// so each turn is written), sample data.json every few milliseconds, and kill
// the program `killAfterMs` after the first press. Afterwards data.json must
// parse and hold a position no older than the last one seen on disk before
// the kill; every sample taken meanwhile must have parsed too.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { documentsShown, sleep, startHost, waitForExit } from './host-driver.js';

export const TURN_GAP_MS = 450;
const ARROW_RIGHT = '\uE014';
const ARROW_LEFT = '\uE012';

export const dataFolder = (dataHome) => join(dataHome, 'com.tamsel.app');

// data.json as text, or null when it is not there.
function readData(dataHome) {
  try {
    return readFileSync(join(dataFolder(dataHome), 'data.json'), 'utf8');
  } catch {
    return null;
  }
}

// The progress entry of `docId` in data.json's text; throws when the text
// does not parse.
function progressIn(text, docId) {
  if (text === null) return null;
  const entry = JSON.parse(text).progress?.[docId];
  return entry && typeof entry.ts === 'number' ? entry : null;
}

// Samples data.json until stopped; remembers the last text and any that did
// not parse.
function sampleData(dataHome) {
  const seen = { last: null, texts: new Set(), unparsable: [] };
  const timer = setInterval(() => {
    const text = readData(dataHome);
    if (text === null || text === seen.last) return;
    try { JSON.parse(text); } catch { seen.unparsable.push(text); return; }
    seen.last = text;
    seen.texts.add(text);
  }, 4);
  return { seen, stop: () => clearInterval(timer) };
}

const readerState = (host) => host.run(async () => {
  const { state } = await import('./core/state.js');
  return { page: state.currentPage, pages: state.pdfDoc?.numPages ?? 0, docId: state.docId };
});

// Runs one round; resolves with what it saw. Problems found are listed in
// `faults` (an empty list means the round passed).
export async function powerLossRound({ dataHome, pdf, killAfterMs }) {
  const faults = [];
  const before = readData(dataHome);
  const host = await startHost({ args: [pdf], env: { XDG_DATA_HOME: dataHome } });
  const sampler = sampleData(dataHome);
  let turns = 0;
  let docId = null;
  try {
    [docId] = await documentsShown(host, 1);
    const start = await readerState(host);
    let stored = null;
    try {
      stored = progressIn(before, docId);
    } catch {
      faults.push('data.json did not parse when the round started');
    }
    if (stored && start.page !== stored.page) {
      faults.push(`resumed at page ${start.page}, data.json holds ${stored.page}`);
    }
    const key = start.page <= start.pages / 2 ? ARROW_RIGHT : ARROW_LEFT;
    const pid = host.pid;
    const killAt = Date.now() + killAfterMs;
    const killer = sleep(killAfterMs).then(() => { process.kill(pid, 'SIGKILL'); });
    while (Date.now() + TURN_GAP_MS < killAt) {
      // A press still in flight when the kill lands fails; that is expected.
      await host.pressKey(key).catch(() => {});
      turns += 1;
      await sleep(TURN_GAP_MS);
    }
    await killer;
    if (!(await waitForExit(pid, 5000))) faults.push('the reader did not end on SIGKILL');
  } finally {
    sampler.stop();
    await host.close({ keepData: true });
  }

  const seenLast = progressIn(sampler.seen.last, docId);
  const text = readData(dataHome);
  let after = null;
  try {
    after = progressIn(text, docId);
  } catch (err) {
    faults.push(`data.json does not parse after the kill: ${err.message}: ${String(text).slice(0, 80)}`);
  }
  if (sampler.seen.unparsable.length) faults.push(`data.json did not parse while saving: ${sampler.seen.unparsable[0].slice(0, 80)}`);
  if (seenLast && (!after || after.ts < seenLast.ts)) {
    faults.push(`data.json went back from page ${seenLast.page} (ts ${seenLast.ts}) to ${after ? `page ${after.page} (ts ${after.ts})` : 'nothing'}`);
  }
  const leftOvers = readdirSync(dataFolder(dataHome)).filter((n) => n.startsWith('.data.json.'));
  const damaged = readdirSync(dataFolder(dataHome)).filter((n) => n.startsWith('data.json.damaged-'));
  if (damaged.length) faults.push(`damaged copies appeared: ${damaged.join(', ')}`);
  return { faults, turns, saves: sampler.seen.texts.size, page: after?.page ?? null, leftOvers: leftOvers.length };
}

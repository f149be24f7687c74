// What printing says for each way it ends, and which way a document prints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { printOutcomeKey, printRoute } from '../../web/print/print-rules.js';

const en = JSON.parse(readFileSync(new URL('../../web/locales/en.json', import.meta.url), 'utf8'));

test('each end of a print has its message, or none', () => {
  const cases = [
    [{ result: 'printed' }, 'printSent'],
    [{ result: 'cancelled' }, null],
    [{ error: 'file not found' }, 'printFileGone'],
    [{ error: 'this printer prints whole documents only' }, 'printWholeOnly'],
    [{ error: 'print dialog already open' }, null],
    [{ error: 'file not handed over' }, 'printFailed'],
    [{ error: 'Error printing: the printer is offline' }, 'printFailed'],
    [{ error: 'host call dropped' }, 'printFailed'],
  ];
  for (const [outcome, key] of cases) {
    assert.equal(printOutcomeKey(outcome), key, JSON.stringify(outcome));
    if (key) assert.ok(en[key], `${key} has a text`);
  }
});

test('a document prints through the host, the browser\'s viewer, or not at all', () => {
  const cases = [
    [{ hosted: true, hasPath: true, pdfViewer: false }, 'host'],
    [{ hosted: true, hasPath: false, pdfViewer: true }, 'failed'],
    [{ hosted: false, hasPath: false, pdfViewer: true }, 'browser'],
    [{ hosted: false, hasPath: false, pdfViewer: false }, 'needsApp'],
  ];
  for (const [where, route] of cases) assert.equal(printRoute(where), route, JSON.stringify(where));
});

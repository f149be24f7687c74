// The language request: its text, its mail link, the record kept before
// anything leaves the page, how clipboard and mail failures are reported, and
// the record's limit in the data document.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildLangRequestMessage, langRequestMailUrl, submitLangRequest, APP_VERSION,
} from '../../web/language/request-message.js';
import { appendLangRequest, defaultData, LANG_REQUEST_LIMIT } from '../../web/core/store-data.js';

test('the request text', () => {
  const head = ['[Driftleaf — language request]', 'Desired language: Thai', 'Current UI: fr', `App version: ${APP_VERSION}`];
  const cases = [
    ['  Thai \t', '', head],
    ['Thai', '   \n ', head],
    ['Thai', ' Isan dialect\nfor my parents ', [...head, 'Note: Isan dialect\nfor my parents']],
  ];
  for (const [lang, note, lines] of cases) {
    assert.equal(buildLangRequestMessage(lang, note, 'fr'), lines.join('\n'), JSON.stringify([lang, note]));
  }
});

test('the mail link encodes subject and body as URI components', () => {
  const url = langRequestMailUrl('Driftleaf language request: Thaï & co', 'a\nb?c=d');
  assert.equal(url, 'mailto:languages@tamsel.app?subject=Driftleaf%20language%20request%3A%20Tha%C3%AF%20%26%20co&body=a%0Ab%3Fc%3Dd');
});

// Runs submitLangRequest with recording stand-ins for the reader and the platform.
async function submit(overrides) {
  const seen = { records: [], copied: [], mail: [], done: [], empty: 0 };
  const result = await submitLangRequest({
    language: ' Thai ',
    note: ' ',
    uiLocale: 'ar',
    mailSubject: 'S',
    onEmpty: () => { seen.empty += 1; },
    onDone: (outcome) => seen.done.push(outcome),
    persist: (entry) => seen.records.push(entry),
    writeClipboard: async (text) => { seen.copied.push(text); },
    navigate: (url) => seen.mail.push(url),
    now: () => 1234,
    ...overrides,
  });
  return { result, ...seen };
}

test('sending stores the record first, copies the text and opens the mail link', async () => {
  const ok = await submit({});
  const body = buildLangRequestMessage('Thai', '', 'ar');
  assert.equal(ok.result, true);
  assert.deepEqual(ok.records, [{ lang: 'Thai', note: '', ui: 'ar', ts: 1234 }]);
  assert.deepEqual(ok.copied, [body]);
  assert.deepEqual(ok.mail, [langRequestMailUrl('S', body)]);
  assert.deepEqual(ok.done, [{ copied: true, mailOpened: true }]);

  const empty = await submit({ language: '  ' });
  assert.deepEqual([empty.result, empty.empty, empty.records, empty.copied, empty.mail], [false, 1, [], [], []]);

  const noClipboard = await submit({ writeClipboard: async () => { throw new Error('NotAllowedError'); } });
  assert.deepEqual([noClipboard.records.length, noClipboard.mail.length, noClipboard.done],
    [1, 1, [{ copied: false, mailOpened: true }]]);

  const noMail = await submit({ navigate: () => { throw new Error('blocked'); } });
  assert.deepEqual([noMail.records.length, noMail.done], [1, [{ copied: true, mailOpened: false }]]);
});

test('the fifty-first request drops the oldest record', () => {
  const data = defaultData();
  for (let i = 1; i <= LANG_REQUEST_LIMIT + 1; i += 1) appendLangRequest(data, { lang: `L${i}`, note: '', ui: 'en', ts: i });
  assert.equal(data.langRequests.length, 50);
  assert.deepEqual([data.langRequests[0].lang, data.langRequests.at(-1).lang], ['L2', 'L51']);
});

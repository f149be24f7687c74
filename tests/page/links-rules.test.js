// The pure rules of a document's links: what a link leads to, which
// addresses may leave the reader, and the back/forward history.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  linkTarget, webLinkAllowed, namedActionPage, emptyHistory, historyLeave, historyStep, HISTORY_LIMIT,
} from '../../web/links/links-rules.js';
import { cleanCopiedText } from '../../web/text/text-rules.js';

test('what a link leads to', () => {
  const ref = { num: 4, gen: 0 };
  const cases = [
    [{ subtype: 'Link', url: 'https://example.org/', unsafeUrl: 'https://example.org/' }, { kind: 'web', url: 'https://example.org/' }],
    [{ subtype: 'Link', unsafeUrl: 'mailto:a@example.org' }, { kind: 'web', url: 'mailto:a@example.org' }],
    [{ subtype: 'Link', unsafeUrl: 'file:///etc/passwd' }, { kind: 'none' }],
    [{ subtype: 'Link', unsafeUrl: '/usr/bin/xterm', newWindow: true }, { kind: 'none' }],
    [{ subtype: 'Link', unsafeUrl: 'javascript:alert(1)' }, { kind: 'none' }],
    [{ subtype: 'Link', dest: 'chapter.4' }, { kind: 'dest', dest: 'chapter.4' }],
    [{ subtype: 'Link', dest: [ref, { name: 'XYZ' }, 0, 792, 0] }, { kind: 'dest', dest: [ref, { name: 'XYZ' }, 0, 792, 0] }],
    [{ subtype: 'Link', action: 'NextPage' }, { kind: 'named', action: 'NextPage' }],
    [{ subtype: 'Link', action: 'Print' }, { kind: 'none' }],
    [{ subtype: 'Link', attachment: { filename: 'x.exe' } }, { kind: 'none' }],
    [{ subtype: 'Link', unsafeUrl: 'https://example.org/', dest: 'x' }, { kind: 'web', url: 'https://example.org/' }],
    [{ subtype: 'Widget', unsafeUrl: 'https://example.org/' }, null],
    [null, null],
  ];
  for (const [annot, want] of cases) assert.deepEqual(linkTarget(annot), want, JSON.stringify(annot));
});

test('only http, https and mail addresses may leave the reader', () => {
  const cases = [
    ['https://example.org/a?b#c', true], ['HTTP://example.org', true], ['mailto:x@example.org', true],
    ['https://', false], ['https:///etc/passwd', false], ['mailto:', false], ['ftp://example.org/', false],
    ['file:///etc/passwd', false], ['javascript:alert(1)', false], ['data:text/html,x', false],
    [' https://example.org/', false], ['https://example.org/a b', false], ['https://exämple.org/', false],
    ['https://example.org\\@evil.example/', false], [`https://example.org/${'a'.repeat(5000)}`, false],
    [undefined, false],
  ];
  for (const [url, want] of cases) assert.equal(webLinkAllowed(url), want, String(url).slice(0, 60));
});

test('named actions move within the document', () => {
  const cases = [['NextPage', 3, 10, 4], ['NextPage', 10, 10, null], ['PrevPage', 1, 10, null],
    ['FirstPage', 7, 10, 1], ['LastPage', 2, 10, 10], ['GoBack', 2, 10, null]];
  for (const [action, page, n, want] of cases) assert.equal(namedActionPage(action, page, n), want, action);
});

test('history: back and forward, a new link drops the forward places, at most 50 places', () => {
  let h = emptyHistory();
  assert.equal(historyStep(h, -1, { page: 1 }), null);
  h = historyLeave(h, { page: 1 });
  h = historyLeave(h, { page: 5 });
  let step = historyStep(h, -1, { page: 9 });
  assert.deepEqual(step.place, { page: 5 });
  step = historyStep(step.history, -1, { page: 5 });
  assert.deepEqual(step.place, { page: 1 });
  assert.equal(historyStep(step.history, -1, { page: 1 }), null);
  step = historyStep(step.history, 1, { page: 1 });
  assert.deepEqual(step.place, { page: 5 });
  h = historyLeave(step.history, { page: 5 });
  assert.deepEqual(h.forward, [], 'a new link forgets the way forward');

  h = emptyHistory();
  for (let p = 1; p <= 80; p++) h = historyLeave(h, { page: p });
  assert.equal(h.back.length, HISTORY_LIMIT);
  assert.deepEqual(h.back[0], { page: 31 });
  for (let i = 0; i < 20; i++) h = historyStep(h, -1, { page: 100 + i }).history;
  assert.equal(h.back.length + h.forward.length, HISTORY_LIMIT);
});

test('copied text is plain text', () => {
  const cases = [
    ['ﬁnd the \u00adsoft\u0000', (s) => s.replace('ﬁ', 'fi'), 'find the soft'],
    ['a\r\nb\rc', null, 'a\nb\nc'],
    ['مرحبا بالعالم', null, 'مرحبا بالعالم'],
  ];
  for (const [text, normalize, want] of cases) assert.equal(cleanCopiedText(text, normalize), want);
});

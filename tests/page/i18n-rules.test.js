// The language-choice rules and text substitution, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserLocale, countryLocale, fillParams, langTag, traceCountry, LOCALE_IDS, LOCALE_NAMES,
  COUNTRY_TO_LOCALE,
} from '../../web/core/i18n.js';

test('browser languages: the first whose primary subtag is ours', () => {
  const cases = [
    [['de-DE', 'fr-FR'], 'fr'],
    [['zh-TW'], 'zh'],
    [['pt-PT', 'en-US'], 'pt'],
    [['EN-gb'], 'en'],
    [['de-DE', 'nl'], null],
    [['ur-PK', 'ar'], 'ur'],
    [[], null],
  ];
  for (const [langs, want] of cases) assert.equal(browserLocale(langs), want, langs.join(','));
});

test('country lookup: the first loc= line, looked up exactly', () => {
  const cases = [
    ['fl=1\nip=192.0.2.1\nloc=BR\ntls=TLSv1.3\n', 'pt'],
    ['loc=IN\r\nloc=US\n', 'hi'],
    ['loc=US\n', 'en'],
    ['loc=AT\n', null],
    ['loc=br\n', null],
    ['loc=\n', null],
    ['colo=FRA\n', null],
    ['<html>blocked</html>', null],
    ['loc=constructor\n', null],
  ];
  for (const [body, want] of cases) assert.equal(countryLocale(traceCountry(body)), want, body);
});

test('every country maps to one of the ten languages', () => {
  for (const [code, id] of Object.entries(COUNTRY_TO_LOCALE)) {
    assert.match(code, /^[A-Z]{2}$/);
    assert.ok(LOCALE_IDS.includes(id), code);
  }
  assert.equal(COUNTRY_TO_LOCALE.MX, 'es');
  assert.equal(COUNTRY_TO_LOCALE.PK, 'ur');
  assert.deepEqual(Object.keys(LOCALE_NAMES), LOCALE_IDS);
  assert.deepEqual(LOCALE_IDS.map(langTag), ['en', 'zh-CN', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt-BR', 'ur']);
});

test('parameters replace every occurrence of their placeholder, in order', () => {
  const cases = [
    ['Zoom {pct}%', { pct: 150 }, 'Zoom 150%'],
    ['Zoom {pct}%', { other: 1 }, 'Zoom {pct}%'],
    ['{n} of {n}', { n: 3 }, '3 of 3'],
    ['{a}', { a: '{b}', b: 'x' }, 'x'],
    ['{part} zoom · {key}', { part: 'Top', key: 'U' }, 'Top zoom · U'],
    ['plain', undefined, 'plain'],
  ];
  for (const [text, params, want] of cases) assert.equal(fillParams(text, params), want, text);
});

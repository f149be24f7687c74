// Checks the ten message catalogues under web/locales/ against the key list
// below: key sets and order, placeholders, markup, and untranslated leftovers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';

const LOCALES_DIR = new URL('../../web/locales/', import.meta.url);

// Every message key, in catalogue order.
const ALL_KEYS = [
  'docTitle', 'appName', 'tagline', 'btnStartOpen', 'startHint', 'recentTitle', 'startCredit',
  'btnSupport', 'btnSupportTitle', 'supportNote', 'btnLangRequest', 'btnLangRequestTitle',
  'btnOpen', 'btnOpenTitle', 'langLabel', 'btnTurnStyleTitle', 'btnSpreadTitle', 'btnRotateTitle',
  'btnMonitorTitle', 'btnBookmarksTitle', 'btnOutlineTitle', 'btnJumpTitle', 'btnZoomResetTitle',
  'btnBookmarks', 'btnOutline', 'btnJump', 'turnSlide', 'turnCurl', 'singlePage', 'dualPage',
  'preSpreadBtnTitle', 'portrait', 'portraitRight', 'portraitLeft', 'zoomLabel',
  'monitorGoPrimary', 'monitorGoSecondary',
  'btnClose', 'outlineHeader', 'bookmarkHeader', 'bookmarkHintHtml', 'noBookmarks', 'pageLabel',
  'removeBookmarkTitle', 'noOutline', 'untitled', 'jumpLabel', 'jumpPlaceholder', 'jumpTotal',
  'pageOutOfRange', 'findLabel', 'btnFindTitle', 'btnFindPrevTitle', 'btnFindNextTitle', 'findCount',
  'findCountReading', 'findProgress', 'findNone', 'findNoText', 'linkOpenFailed',
  'btnPrint', 'btnPrintTitle', 'hintRowPrint', 'printSent', 'printFailed', 'printWholeOnly',
  'printFileGone', 'printNeedsApp',
  'hintPrevTitle', 'hintPrevKeysHtml', 'hintNextTitle', 'hintNextKeysHtml', 'hintOverlayTitle',
  'hintRowTurn', 'hintRowBookmark', 'hintRowSpread', 'hintRowRotate', 'hintRowZoom', 'hintRowJump',
  'hintRowFind', 'hintRowFindNext', 'hintRowHistory',
  'hintRowMonitor', 'hintRowFullscreen', 'hintRowEsc', 'hintOverlayFoot', 'dropHint',
  'bookmarkAdded', 'bookmarkRemoved', 'restoredFullPage', 'partZoomLandscapeOnly',
  'partZoomNoSpread', 'partZoomToast', 'partTop', 'partMiddle', 'partBottom', 'switchedCurl',
  'switchedSlide', 'spreadNoPortrait', 'preSpreadDetected', 'preSpreadNoSpread', 'switchedSpread',
  'switchedSingle', 'restoredUpright', 'portraitToast', 'sideRight', 'sideLeft', 'wayCCW', 'wayCW',
  'monitorMovedPrimary', 'monitorMovedSecondary', 'monitorSecondaryMissing',
  'monitorPrimaryMissing', 'monitorMoveFailed', 'monitorDesktopOnly', 'monitorMovedByDesktop',
  'sandboxOff', 'sandboxUserNamespaces',
  'fileTooLarge', 'resumedPage', 'encryptedPdf', 'corruptPdf', 'pdfOnly', 'openFailed',
  'dialogOpenPdf', 'passwordTitle', 'passwordPrompt', 'passwordLabel', 'passwordWrong', 'passwordOk', 'passwordCancel', 'paperDay', 'paperSepia', 'paperNight', 'hintRowPaper', 'btnBarMenuTitle',
  'btnOverview', 'btnOverviewTitle', 'overviewHint', 'hintRowOverview',
  'langRequestTitle', 'langRequestDesc', 'langRequestPlaceholder', 'langRequestNotePlaceholder',
  'langRequestSubmit', 'langRequestHint', 'langRequestEmpty', 'langRequestSent',
  'langRequestCopyFailed', 'langRequestMailFailed', 'langRequestMailSubject',
  'navDownload', 'btnFeatures', 'heroNote', 'dlName', 'dlWinLabel', 'dlLinuxLabel', 'dlMacLabel',
  'dlBtn', 'dlBtnLinux', 'dlWinMeta', 'dlLinuxMeta', 'dlMacSoon', 'dlMacMeta', 'dlNote',
];

// The download page's texts, which the reader never shows: only the English and
// Chinese catalogues carry them (the eight others carry `dlName` alone). Every
// key the reader shows is in all ten.
const LANDING_ONLY = new Set([
  'navDownload', 'btnFeatures', 'heroNote', 'dlWinLabel', 'dlLinuxLabel', 'dlMacLabel', 'dlBtn',
  'dlBtnLinux', 'dlWinMeta', 'dlLinuxMeta', 'dlMacSoon', 'dlMacMeta', 'dlNote',
]);

const CARRIED_KEYS = ALL_KEYS.filter((k) => !LANDING_ONLY.has(k));
// The catalogues that also carry the download page's texts.
const FULL_LOCALES = ['en', 'zh'];
const PARTIAL_LOCALES = ['hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];
const LOCALES = [...FULL_LOCALES, ...PARTIAL_LOCALES];

// Texts that are names, versions or platform labels and read the same in every language.
const SAME_EVERYWHERE = new Set([
  'docTitle', 'appName', 'startCredit', 'dlName',
  'dlWinLabel', 'dlLinuxLabel', 'dlMacLabel', 'dlWinMeta', 'dlLinuxMeta',
]);

// Words that happen to be spelled as in English in a Latin-script language.
const SAME_BY_COINCIDENCE = {
  fr: ['portrait', 'portraitRight', 'portraitLeft', 'pageLabel', 'jumpPlaceholder'],
  pt: ['zoomLabel'],
  es: [],
};

// Non-Latin catalogues: every translated text must contain at least one letter of its script.
const SCRIPT = {
  zh: /\p{Script=Han}/u,
  hi: /\p{Script=Devanagari}/u,
  bn: /\p{Script=Bengali}/u,
  ar: /\p{Script=Arabic}/u,
  ur: /\p{Script=Arabic}/u,
  ru: /\p{Script=Cyrillic}/u,
};

// Texts whose markup is interpreted (bound as inner HTML or inserted as markup).
const MARKUP_KEYS = new Set(['bookmarkHintHtml', 'hintPrevKeysHtml', 'hintNextKeysHtml',
  'noBookmarks', 'noOutline', 'dlNote']);

function readCatalogue(id) {
  return readFileSync(new URL(`${id}.json`, LOCALES_DIR), 'utf8');
}

// A file that does not parse is reported by the first test; the others see it as empty.
const parseErrors = {};
const catalogues = Object.fromEntries(LOCALES.map((id) => {
  try {
    return [id, JSON.parse(readCatalogue(id))];
  } catch (err) {
    parseErrors[id] = err.message;
    return [id, {}];
  }
}));
const en = catalogues.en;

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const tags = (text) => [...text.matchAll(/<\/?[a-z]+[^>]*>/g)].map((m) => m[0]).sort();

// Every key the page asks for, in its markup and in its code.
function keysUsedByPage() {
  const web = new URL('../../web/', import.meta.url);
  const used = new Set();
  const html = readFileSync(new URL('index.html', web), 'utf8');
  for (const m of html.matchAll(/data-i18n(?:-html|-title)?="(\w+)"/g)) used.add(m[1]);
  const walk = (dir) => readdirSync(dir, { withFileTypes: true }).forEach((d) => {
    const url = new URL(d.name + (d.isDirectory() ? '/' : ''), dir);
    if (d.isDirectory()) { if (d.name !== 'locales') walk(url); return; }
    if (!d.name.endsWith('.js')) return;
    for (const m of readFileSync(url, 'utf8').matchAll(/\bt\(\s*'(\w+)'/g)) used.add(m[1]);
  });
  walk(web);
  return used;
}

test('every key the page uses has an English text', () => {
  const missing = [...keysUsedByPage()].filter((k) => !Object.hasOwn(en, k));
  assert.deepEqual(missing, []);
  // The key table of this test names only keys English has.
  assert.deepEqual(ALL_KEYS.filter((k) => !Object.hasOwn(en, k)), []);
});

test('the size limit the texts state is the real one, 512 MB', () => {
  for (const id of LOCALES) {
    for (const key of ['startHint', 'fileTooLarge']) {
      assert.match(catalogues[id][key], /512/, `${id}.${key}`);
      assert.doesNotMatch(catalogues[id][key], /300/, `${id}.${key}`);
    }
  }
});

test('every catalogue is one flat JSON object of non-empty strings', () => {
  assert.deepEqual(parseErrors, {}, 'catalogues that are not valid JSON');
  for (const id of LOCALES) {
    const cat = catalogues[id];
    assert.ok(cat && typeof cat === 'object' && !Array.isArray(cat), `${id}.json is not an object`);
    for (const [key, value] of Object.entries(cat)) {
      assert.equal(typeof value, 'string', `${id}.${key} is not a string`);
      assert.notEqual(value.trim(), '', `${id}.${key} is empty`);
      assert.equal(value, value.trim(), `${id}.${key} has surrounding blanks`);
    }
  }
});

test('every catalogue carries every key the reader shows, in order', () => {
  for (const id of FULL_LOCALES) assert.deepEqual(Object.keys(catalogues[id]), ALL_KEYS, id);
  for (const id of PARTIAL_LOCALES) assert.deepEqual(Object.keys(catalogues[id]), CARRIED_KEYS, id);
});

test('every text keeps the placeholders of its English text and no stray braces', () => {
  for (const id of LOCALES) {
    for (const [key, value] of Object.entries(catalogues[id])) {
      assert.deepEqual(placeholders(value), placeholders(en[key]), `${id}.${key}`);
      const braces = (value.match(/[{}]/g) || []).length;
      assert.equal(braces, placeholders(value).length * 2, `${id}.${key} has a broken placeholder`);
    }
  }
});

test('markup texts keep the English tags and plain texts hold no tags', () => {
  for (const id of LOCALES) {
    for (const [key, value] of Object.entries(catalogues[id])) {
      if (MARKUP_KEYS.has(key)) {
        assert.deepEqual(tags(value), tags(en[key]), `${id}.${key}`);
      } else {
        assert.doesNotMatch(value, /[<>]/, `${id}.${key} holds markup`);
      }
    }
  }
});

test('the credit line is the same in all catalogues', () => {
  for (const id of LOCALES) assert.equal(catalogues[id].startCredit, en.startCredit, id);
});

test('the joined two-clause texts use one mark in English and a comma in Chinese', () => {
  const joined = ['btnSupportTitle', 'supportNote', 'preSpreadBtnTitle', 'preSpreadDetected',
    'langRequestSent', 'langRequestCopyFailed', 'langRequestMailFailed'];
  const marks = new Set(joined.map((k) => en[k].match(/ (\S) /)?.[1]));
  assert.equal(marks.size, 1, 'English joins the clauses with different marks');
  assert.ok(!marks.has(','), 'English joins the clauses with a comma');
  for (const k of joined) assert.match(catalogues.zh[k], /，/, `zh.${k}`);
});

test('translated catalogues leave no English text behind', () => {
  for (const id of LOCALES.filter((l) => l !== 'en')) {
    const same = new Set(SAME_BY_COINCIDENCE[id] || []);
    for (const [key, value] of Object.entries(catalogues[id])) {
      if (SAME_EVERYWHERE.has(key)) continue;
      if (!same.has(key)) assert.notEqual(value, en[key], `${id}.${key} is still English`);
      if (SCRIPT[id]) assert.match(value, SCRIPT[id], `${id}.${key} lacks its script`);
    }
  }
});

// Bidirectional controls: LRI, RLI, FSI open an isolate, PDI closes it.
const OPENERS = /[\u2066\u2067\u2068]/g;
const CLOSERS = /\u2069/g;

test('right-to-left catalogues isolate inserted names and left-to-right runs', () => {
  for (const id of ['ar', 'ur']) {
    const cat = catalogues[id];
    for (const [key, value] of Object.entries(cat)) {
      const opened = (value.match(OPENERS) || []).length;
      assert.equal(opened, (value.match(CLOSERS) || []).length, `${id}.${key} leaves an isolate open`);
    }
    // A file name may be written in either direction: it gets a first-strong isolate.
    assert.match(cat.openFailed, /\u2068\{name\}\u2069/, `${id}.openFailed`);
    assert.match(cat.langRequestHint, /\u2066languages@tamsel\.app\u2069/, `${id}.langRequestHint`);
  }
  // The bracket after "PDF" stays at the end in right-to-left display.
  assert.match(catalogues.ar.btnOpenTitle, /PDF\u200f \(/);
});

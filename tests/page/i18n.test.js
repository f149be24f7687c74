// Choosing, switching and falling back between interface languages, in
// headless Chromium with the real catalogues (and fixtures where a catalogue
// must fail).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { startHarness, openReader, startupDone } from '../support/browser.js';

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

const ARTIFACTS = new URL('../artifacts/', import.meta.url);

const pageLang = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  dir: document.documentElement.dir,
  select: document.getElementById('langSelect').value,
  tagline: document.querySelector('.start-sub').textContent,
}));

const storedLocale = (page) => page.evaluate(async () => (await import('./core/store.js')).store.data.settings.locale);

// Picks a language in the select and waits until the switch has been made.
async function choose(page, id) {
  await page.selectOption('#langSelect', id);
  for (let tries = 0; (await storedLocale(page)) !== id; tries += 1) {
    assert.ok(tries < 200, `switch to ${id} did not finish`);
    await new Promise((resolve) => { setTimeout(resolve, 25); });
  }
}

test('start-up language: stored choice, then browser languages, then country, then English', async () => {
  const cases = [
    // [name, options, language chosen, lookups expected]
    ['stored choice wins', { storage: { 'tamsel:store': '{"settings":{"locale":"ru"}}' }, languages: ['de-DE', 'fr-FR'], geo: 'BR' }, 'ru', 0],
    ['unknown stored id is ignored', { storage: { 'tamsel:store': '{"settings":{"locale":"xx"}}' }, languages: ['fr-FR'] }, 'fr', 0],
    ['second browser language', { languages: ['de-DE', 'fr-FR'], geo: 'BR' }, 'fr', 0],
    ['country BR', { languages: ['de-DE'], geo: 'BR' }, 'pt', 1],
    ['country IN', { languages: ['de-DE'], geo: 'IN' }, 'hi', 1],
    ['country AT has no language', { languages: ['de-DE'], geo: 'AT' }, 'en', 1],
    ['no network', { languages: ['de-DE'], geo: 'refuse' }, 'en', 1],
  ];
  for (const [name, opts, want, lookups] of cases) {
    const r = await openReader(h, opts);
    try {
      const got = await r.page.evaluate(async () => (await import('./core/i18n.js')).getLocale());
      assert.equal(got, want, name);
      assert.equal(r.geoRequests.length, lookups, name);
      assert.equal(await r.page.locator('#langSelect').inputValue(), want, name);
      assert.equal(await storedLocale(r.page), opts.storage ? JSON.parse(opts.storage['tamsel:store']).settings.locale : undefined,
        `${name}: a detected language is not stored`);
      assert.deepEqual(r.errors, [], name);
    } finally {
      await r.close();
    }
  }
});

// A hosted page asks the host for the country; the page itself sends nothing.
function installTraceBridge(trace) {
  const answers = { load_data: () => '', save_data: () => null, take_launch_pdf: () => null };
  window.__DRIFTLEAF__ = {
    invoke(cmd) {
      if (cmd === 'locale:country-trace') return trace === 'refuse' ? Promise.reject('no bridge') : Promise.resolve(trace);
      return cmd in answers ? Promise.resolve(answers[cmd]()) : Promise.reject(`unknown command ${cmd}`);
    },
    listen: () => () => {},
  };
}

test('a hosted page takes the country from the host and makes no request of its own', async () => {
  const cases = [
    // [host's answer, language chosen]
    ['fl=1\nloc=BR\ntls=TLSv1.3\n', 'pt'],
    [null, 'en'],
    ['refuse', 'en'],
  ];
  for (const [trace, want] of cases) {
    const r = await openReader(h, { languages: ['de-DE'], geo: 'IN', setup: (context) => context.addInitScript(installTraceBridge, trace) });
    try {
      assert.equal(await r.page.evaluate(async () => (await import('./core/i18n.js')).getLocale()), want, String(trace));
      assert.equal(r.geoRequests.length, 0, String(trace));
    } finally {
      await r.close();
    }
  }
});

test('an unanswered country lookup gives up after 2.5 s and English follows', async () => {
  const r = await openReader(h, { languages: ['de-DE'], geo: 'hang', clock: true, waitStart: false });
  try {
    for (let tries = 0; r.geoRequests.length === 0; tries += 1) {
      assert.ok(tries < 500, 'the country lookup was never sent');
      await new Promise((resolve) => { setTimeout(resolve, 20); });
    }
    await r.page.clock.runFor(2499);
    assert.equal((await pageLang(r.page)).lang, 'zh-CN', 'still waiting, built-in texts shown');
    await r.page.clock.runFor(1);
    await startupDone(r.page);
    assert.deepEqual(await pageLang(r.page), { lang: 'en', dir: 'ltr', select: 'en', tagline: 'Read a PDF in peace' });
  } finally {
    await r.close();
  }
});

test('choosing a language applies it everywhere, sets tag and direction, and is remembered', async () => {
  const r = await openReader(h);
  try {
    const cases = [
      ['ar', 'ar', 'rtl'],
      ['ur', 'ur', 'rtl'],
      ['zh', 'zh-CN', 'ltr'],
      ['pt', 'pt-BR', 'ltr'],
      ['en', 'en', 'ltr'],
      ['fr', 'fr', 'ltr'],
    ];
    for (const [id, lang, dir] of cases) {
      await choose(r.page, id);
      const got = await pageLang(r.page);
      assert.equal(got.lang, lang, id);
      assert.equal(got.dir, dir, id);
      assert.equal(await storedLocale(r.page), id);
    }
    // Every text the reader shows is French, the on-screen help included.
    const texts = await r.page.evaluate(() => ({
      row: document.querySelector('[data-i18n="hintRowTurn"]').textContent,
      title: document.title,
      open: document.getElementById('btnOpen').title,
      placeholder: document.getElementById('jumpInput').placeholder,
      label: document.getElementById('langSelect').getAttribute('aria-label'),
      hint: document.querySelector('.bookmark-hint b')?.textContent,
    }));
    assert.equal(texts.row, 'Page précédente / suivante');
    assert.equal(texts.title, 'Driftleaf');
    assert.equal(texts.open, 'Ouvrir un PDF (Ctrl+O)');
    assert.equal(texts.placeholder, 'Page');
    assert.equal(texts.label, 'Langue');
    assert.equal(texts.hint, 'B');
    // Buttons whose text is set by code follow the language too.
    const dynamic = await r.page.evaluate(() => ['btnTurnStyle', 'btnSpread', 'btnRotate', 'btnZoomReset']
      .map((id) => document.getElementById(id).textContent));
    assert.deepEqual(dynamic, ['Effet · Glissement', 'Simple', 'Portrait', 'Zoom 100\u00a0%']);
    assert.deepEqual(await r.page.locator('#langSelect option').allTextContents(),
      ['English', '简体中文', 'हिन्दी', 'Español', 'العربية', 'বাংলা', 'Français', 'Русский', 'Português', 'اردو']);

    // The choice survives a restart.
    await r.page.reload();
    await startupDone(r.page);
    assert.equal((await pageLang(r.page)).lang, 'fr');
  } finally {
    await r.close();
  }
});

test('lookups: parameters, missing keys and the English fallback', async () => {
  const r = await openReader(h, { languages: ['fr-FR'], catalogues: { fr: { zoomLabel: 'Zoom {pct} % ({pct})', tagline: '' } } });
  try {
    const got = await r.page.evaluate(async () => {
      const { t } = await import('./core/i18n.js');
      return [t('zoomLabel', { pct: 150 }), t('zoomLabel', { other: 1 }), t('noSuchKey'), t('hintOverlayTitle'), t('tagline')];
    });
    assert.deepEqual(got, ['Zoom 150 % (150)', 'Zoom {pct} % ({pct})', 'noSuchKey', 'Shortcuts', '']);
  } finally {
    await r.close();
  }
});

test('a catalogue that fails shows English while the select and the setting keep the choice', async () => {
  for (const failure of ['missing', 'broken']) {
    const r = await openReader(h, { catalogues: { fr: failure } });
    try {
      await choose(r.page, 'fr');
      const got = await pageLang(r.page);
      assert.deepEqual(got, { lang: 'en', dir: 'ltr', select: 'fr', tagline: 'Read a PDF in peace' }, failure);
      assert.deepEqual(r.errors, [], failure);
    } finally {
      await r.close();
    }
  }
});

test('a slow catalogue overtaken by a later choice changes neither the language, the select nor the setting', async () => {
  const r = await openReader(h, { catalogues: { fr: { delayMs: 800 } } });
  try {
    await r.page.evaluate(async () => {
      const { changeLocale } = await import('./language/select.js');
      const slow = changeLocale('fr');
      await changeLocale('ru');
      await slow;
    });
    const got = await pageLang(r.page);
    assert.deepEqual({ lang: got.lang, select: got.select }, { lang: 'ru', select: 'ru' });
    assert.equal(await storedLocale(r.page), 'ru');
  } finally {
    await r.close();
  }
});

test('a stored language whose catalogue fails starts in English', async () => {
  const r = await openReader(h, { storage: { 'tamsel:store': '{"settings":{"locale":"ru"}}' }, catalogues: { ru: 'broken' } });
  try {
    assert.deepEqual(await pageLang(r.page), { lang: 'en', dir: 'ltr', select: 'en', tagline: 'Read a PDF in peace' });
    assert.equal(await storedLocale(r.page), 'ru', 'the choice stays stored');
  } finally {
    await r.close();
  }
});

test('without the English catalogue start-up stops after the store and the built-in texts stay', async () => {
  const r = await openReader(h, { catalogues: { en: 'missing' }, clock: true });
  try {
    const got = await pageLang(r.page);
    assert.equal(got.lang, 'zh-CN');
    assert.equal(got.tagline, '安静地读一本 PDF');
    assert.equal(await r.page.locator('#langSelect option').count(), 0, 'no later step ran');
    assert.ok(r.logs.some((l) => l.includes('i18n: en.json missing')), r.logs.join('\n'));
    await r.page.clock.runFor(400);
    assert.equal((await r.storeWrites()).length, 1, 'the store was read and set up');
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('Arabic docks the outline panel on the right and the bookmark panel on the left', async () => {
  const r = await openReader(h, { languages: ['ar'] });
  try {
    await r.page.setViewportSize({ width: 1100, height: 700 });
    await r.page.evaluate(() => {
      document.getElementById('startScreen').classList.add('closed');
      document.getElementById('outlinePanel').classList.remove('closed');
    });
    await r.page.waitForTimeout(300);
    const box = (id) => r.page.locator(`#${id}`).boundingBox();
    const outline = await box('outlinePanel');
    assert.equal(Math.round(outline.x + outline.width), 1100);
    const bookmarks = await box('bookmarkPanel');
    assert.ok(bookmarks.x + bookmarks.width <= 0, 'closed bookmark panel is out to the left');
    mkdirSync(ARTIFACTS, { recursive: true });
    await r.page.screenshot({ path: new URL('i18n-arabic-outline.png', ARTIFACTS).pathname });
  } finally {
    await r.close();
  }
});

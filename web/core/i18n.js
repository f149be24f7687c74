// Localisation: chooses the interface language, loads its message catalogue
// with English as the fallback, looks texts up by key, and writes them into
// the elements bound by data-i18n* attributes. Every applied language is
// announced as the page event "locale-changed", on which the labels that code
// writes refresh themselves.
import { emit } from './events.js';
import * as host from './host.js';

export const LOCALE_IDS = ['en', 'zh', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];

export const LOCALE_NAMES = {
  en: 'English',
  zh: '简体中文',
  hi: 'हिन्दी',
  es: 'Español',
  ar: 'العربية',
  bn: 'বাংলা',
  fr: 'Français',
  ru: 'Русский',
  pt: 'Português',
  ur: 'اردو',
};

export const RTL = new Set(['ar', 'ur']);

const LANG_TAGS = { zh: 'zh-CN', pt: 'pt-BR' };

const COUNTRIES_BY_LOCALE = {
  zh: 'CN TW HK MO SG',
  hi: 'IN',
  es: 'ES MX AR CO CL PE VE EC GT CU BO DO HN PY SV NI CR PA UY PR',
  fr: 'FR BE LU MC SN CI CM',
  ar: 'SA AE EG IQ MA DZ JO KW QA BH OM LB SY YE LY TN SD',
  bn: 'BD',
  pt: 'BR PT AO MZ',
  ru: 'RU BY KZ KG UZ',
  ur: 'PK',
  en: 'US GB AU CA NZ IE ZA NG PH',
};

export const COUNTRY_TO_LOCALE = Object.freeze(Object.fromEntries(
  Object.entries(COUNTRIES_BY_LOCALE).flatMap(([id, codes]) => codes.split(' ').map((c) => [c, id])),
));

// Where the country lookup asks, and how long it may take.
export const GEO_LOOKUP_HOST = 'www.cloudflare.com';
export const GEO_LOOKUP_PATH = '/cdn-cgi/trace';
export const GEO_LOOKUP_TIMEOUT_MS = 2500;

export const CATALOGUE_DIR = './locales/';

let locale = 'en';
let strings = {};
let fallbackStrings = {};
let requestSeq = 0;

const isLocaleId = (id) => LOCALE_IDS.includes(id);

export const langTag = (id) => LANG_TAGS[id] ?? id;

// ---- choosing the start-up language ----

// The first browser language whose primary subtag is one of ours.
export function browserLocale(languages) {
  for (const lang of languages) {
    const id = String(lang).split('-')[0].toLowerCase();
    if (isLocaleId(id)) return id;
  }
  return null;
}

// The country code of a trace response: the first "loc=" line.
export function traceCountry(text) {
  const line = String(text).split('\n').find((l) => l.startsWith('loc='));
  return line ? /^loc=(\w*)/.exec(line)[1] : null;
}

export const countryLocale = (code) =>
  (code && Object.hasOwn(COUNTRY_TO_LOCALE, code) ? COUNTRY_TO_LOCALE[code] : null);

// Asks the trace endpoint for the country; null on any failure. The whole
// exchange, body included, is limited so a stalled answer cannot hold up
// start-up. In hosted mode the host asks (the page has no network), with the
// same limit.
export async function geoLocale() {
  if (host.isHosted) {
    try {
      return countryLocale(traceCountry((await host.countryTrace()) ?? ''));
    } catch {
      // A refused call is no answer, as a failed request is below.
      return null;
    }
  }
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), GEO_LOOKUP_TIMEOUT_MS);
  try {
    const res = await fetch(`https://${GEO_LOOKUP_HOST}${GEO_LOOKUP_PATH}`, {
      signal: ctrl.signal,
      cache: 'no-store',
      credentials: 'omit',
    });
    return countryLocale(traceCountry(await res.text()));
  } catch {
    // No network, the abort, or a refused request: the lookup simply has no
    // answer and the choice falls through to English.
    return null;
  } finally {
    clearTimeout(timer);
  }
}

function navigatorLanguages() {
  const list = navigator.languages?.length ? navigator.languages : [navigator.language];
  return list.filter(Boolean);
}

// Chooses and sets the start-up language silently: the stored choice, the
// browser's languages, the country, then English. Resolves to the id chosen.
export async function initI18n(savedLocale) {
  const chosen = (isLocaleId(savedLocale) ? savedLocale : null)
    ?? browserLocale(navigatorLanguages())
    ?? (await geoLocale())
    ?? 'en';
  await setLocale(chosen, { silent: true });
  return chosen;
}

// ---- catalogues ----

async function fetchCatalogue(id) {
  const res = await fetch(`${CATALOGUE_DIR}${id}.json`);
  if (!res.ok) throw new Error(`locale ${id}`);
  const data = await res.json();
  if (data === null || typeof data !== 'object' || Array.isArray(data)) {
    throw new Error(`locale ${id}`);
  }
  return data;
}

async function loadStrings(id) {
  if (id === 'en') {
    fallbackStrings = {};
  } else {
    try {
      fallbackStrings = await fetchCatalogue('en');
    } catch {
      // The fallback is a convenience; the previous one stays in force.
    }
  }
  return fetchCatalogue(id);
}

// Loads and applies a language. Resolves to the id in force afterwards
// (English when the requested catalogue failed); rejects when even English
// cannot be loaded.
export async function setLocale(loc, opts = {}) {
  const id = isLocaleId(loc) ? loc : 'en';
  const seq = ++requestSeq;
  let loaded;
  try {
    loaded = await loadStrings(id);
  } catch (err) {
    if (id === 'en') throw new Error('i18n: en.json missing');
    console.warn('locale load failed, using English', err);
    return setLocale('en', opts);
  }
  // A later request overtook this one: its result stands.
  if (seq !== requestSeq) return locale;
  strings = loaded;
  locale = id;
  document.documentElement.lang = langTag(id);
  document.documentElement.dir = RTL.has(id) ? 'rtl' : 'ltr';
  applyI18n();
  showTexts();
  emit('locale-changed', { locale: id, silent: Boolean(opts.silent) });
  return id;
}

export const getLocale = () => locale;

// Lets the parts that carry texts be laid out: once a language is applied,
// or at the end of start-up when none could be (the built-in texts stay).
export function showTexts() {
  document.body.classList.remove('texts-pending');
}

// ---- lookup and binding ----

function textIn(catalogue, key) {
  const value = Object.hasOwn(catalogue, key) ? catalogue[key] : null;
  return typeof value === 'string' ? value : null;
}

// Substitutes every "{name}" of each parameter, in the order given.
export function fillParams(text, params) {
  let out = text;
  for (const [name, value] of Object.entries(params ?? {})) {
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}

// The text for `key`: the current catalogue, then English, then the key.
export function t(key, params) {
  return fillParams(textIn(strings, key) ?? textIn(fallbackStrings, key) ?? key, params);
}

// Writes every bound text below `root` and the document title.
export function applyI18n(root = document) {
  for (const node of root.querySelectorAll('[data-i18n]')) {
    const text = t(node.dataset.i18n);
    if (node.dataset.i18nAttr) node.setAttribute(node.dataset.i18nAttr, text);
    else node.textContent = text;
  }
  for (const node of root.querySelectorAll('[data-i18n-html]')) {
    node.innerHTML = t(node.dataset.i18nHtml);
  }
  for (const node of root.querySelectorAll('[data-i18n-title]')) {
    node.title = t(node.dataset.i18nTitle);
  }
  document.title = t('docTitle');
}

// Fills a select with the ten languages, `current` selected.
export function fillLangSelect(select, current) {
  select.replaceChildren(...LOCALE_IDS.map((id) => new Option(LOCALE_NAMES[id] ?? id, id, false, id === current)));
  select.value = isLocaleId(current) ? current : 'en';
}

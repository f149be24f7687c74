// The language select and switching language at the user's request. Texts
// follow on their own: the bound ones are rewritten when a language is
// applied, and every label that code writes listens for "locale-changed".
import { store } from '../core/store.js';
import { fillLangSelect, getLocale, setLocale } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { defineActions } from '../core/actions.js';

// Fills the language select with the language in force.
export function setupLangSelects() {
  syncLangSelects(getLocale());
}

// Refills the language select with `loc` selected.
export function syncLangSelects(loc) {
  const select = $('langSelect');
  if (select) fillLangSelect(select, loc);
}

// Requests in order; only the latest one may record its choice.
let changeSeq = 0;

// Switches the interface to `loc` at the user's request and remembers the
// choice (also when its catalogue failed and English is shown instead). A
// request overtaken by a later one records nothing, so the select and the
// stored setting always match the language shown.
export async function changeLocale(loc) {
  const seq = ++changeSeq;
  await setLocale(loc);
  if (seq !== changeSeq) return;
  store.setSetting('locale', loc);
  syncLangSelects(loc);
}

export function installLanguageSelect() {
  defineActions({ changeLocaleFromSelect: (e) => changeLocale(e.target.value) });
}

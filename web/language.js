// The reader's side of localisation: the language select, switching language
// at the user's request, and rewriting every text of the page, including the
// labels that code sets.
import { state } from './state.js';
import { store } from './store.js';
import { applyI18n, fillLangSelect, getLocale, setLocale } from './i18n.js';
import { $ } from './ui.js';
import { applyTurnStyleLabel } from './turn.js';
import { applySpreadLabel } from './spread.js';
import { applyRotateLabel, refreshMonitorButton } from './rotation.js';
import { updateZoomLabel } from './zoom.js';
import { openJumpBox, renderBookmarkPanel } from './panels.js';
import { renderRecents } from './recents.js';

// Labels that code writes, in the order they are refreshed; each runs after
// the bound texts so its text and tooltip are the ones that remain.
const DYNAMIC_LABELS = [applyTurnStyleLabel, applySpreadLabel, applyRotateLabel, updateZoomLabel];

// Lists whose rows hold translated text, rebuilt after a language change.
const TRANSLATED_LISTS = [renderBookmarkPanel, renderRecents];

// Fills the language select with the language in force. Its change event is
// bound with the other controls (web/keymap.js) to `changeLocale`.
export function setupLangSelects() {
  syncLangSelects(getLocale());
}

// Refills the language select with `loc` selected.
export function syncLangSelects(loc) {
  const select = $('langSelect');
  if (select) fillLangSelect(select, loc);
}

// Rewrites every text of the page, those set by code included.
export function refreshDynamicLabels() {
  applyI18n();
  for (const apply of DYNAMIC_LABELS) apply();
  // The display query may take a while; the label follows when it answers.
  Promise.resolve(refreshMonitorButton()).catch((err) => console.warn('monitor refresh failed', err));
}

// Switches the interface to `loc` at the user's request and remembers the
// choice (also when its catalogue failed and English is shown instead).
export async function changeLocale(loc) {
  await setLocale(loc);
  store.data.settings.locale = loc;
  store.save();
  syncLangSelects(loc);
  refreshDynamicLabels();
  for (const render of TRANSLATED_LISTS) render();
  if (state.pdfDoc) openJumpBox(false);
}

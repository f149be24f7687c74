// The reader page's entry module: registers the page's listeners, then runs
// the start-up sequence. Each subsystem lives in its own module; this file
// only puts them in order.
import { store } from './store.js';
import { initI18n } from './i18n.js';
import {
  changeLocale, refreshDynamicLabels, setupLangSelects, syncLangSelects,
} from './language.js';
import { setupInput } from './input.js';
import { renderRecents } from './recents.js';
import { startOpening } from './open.js';

export { changeLocale, refreshDynamicLabels, setupLangSelects, syncLangSelects };

// Listeners that must be in place before start-up begins.
function registerListeners() {
  setupInput();
}

// Language selector, language-request dialog and support buttons (their
// clicks are bound with the other controls), then every label.
function setupChrome() {
  setupLangSelects();
  refreshDynamicLabels();
}

// The start-up sequence, in order. A step marked `required` ends start-up
// when it fails (the built-in texts then stay); any other step's failure is
// logged and start-up goes on.
const START_STEPS = [
  { name: 'load store', run: () => store.init(), required: true },
  { name: 'choose language', run: () => initI18n(store.data.settings.locale), required: true },
  { name: 'set up chrome', run: setupChrome },
  { name: 'recent grid', run: renderRecents },
  { name: 'open launch paths', run: startOpening },
];

let started = false;

export async function start() {
  if (started) return;
  started = true;
  for (const step of START_STEPS) {
    try {
      await step.run();
    } catch (err) {
      console.error(`start-up step failed: ${step.name}`, err);
      if (step.required) return;
    }
  }
}

registerListeners();

// Settles when start-up has ended, whether it completed or stopped early.
export const startup = start();

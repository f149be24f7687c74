// The password dialog: asked by the engine when a document is protected,
// it shows the document's name and a hidden field, says so after a wrong
// password, and answers with the typed password (OK, Enter) or with null
// (Cancel, Escape). While it is open, no key reaches the reader behind it.
// The typed text is cleared as soon as it has been handed on.
import { t } from '../core/i18n.js';
import { $, setClosedId, isClosedId } from '../core/dom.js';
import { setPasswordPrompt } from '../core/engine.js';
import { emit } from '../core/events.js';

// The answer function of the request on screen, or null.
let answer = null;

const isOpen = () => !isClosedId('passwordBox');

// Closes the dialog with `value` as the answer to its request.
function finish(value) {
  const input = $('passwordInput');
  const resolve = answer;
  answer = null;
  if (input) input.value = '';
  setClosedId('passwordBox', true);
  if (document.activeElement === input || !document.activeElement || document.activeElement === document.body) {
    $('stage')?.focus({ preventScroll: true });
  }
  resolve?.(value);
}

function submit() {
  if (!answer) return;
  finish($('passwordInput')?.value ?? '');
}

const cancel = () => { if (answer) finish(null); };

// Asks for the password of `name`; `retry` after a wrong one. A request
// made while another is on screen replaces it (the later open wins; the
// earlier one is declined).
export function askPassword({ name, retry }) {
  if (answer) finish(null);
  const input = $('passwordInput');
  if (!input) return Promise.resolve(null);
  $('passwordPrompt').textContent = t('passwordPrompt', { name });
  $('passwordWrong').hidden = !retry;
  input.value = '';
  setClosedId('passwordBox', false);
  input.focus();
  const asked = new Promise((resolve) => { answer = resolve; });
  emit('answer-awaited', {});
  return asked;
}

// The dialog is modal: Enter and Escape anywhere answer it, any other key
// outside the field goes back to the field rather than to the reader.
function onKeyWhileOpen(e) {
  if (!isOpen()) return;
  const inField = e.target === $('passwordInput');
  if (e.key === 'Enter' && inField) submit();
  else if (e.key === 'Escape') cancel();
  else if (inField) {
    // The field takes its text; no shortcut sees it, not even the reader's
    // own listeners on the window.
    e.stopImmediatePropagation();
    return;
  } else {
    $('passwordInput')?.focus();
  }
  e.preventDefault();
  e.stopImmediatePropagation();
}

export function installPassword() {
  setPasswordPrompt(askPassword);
  // Capture phase on the window, installed before the reader's keys.
  window.addEventListener('keydown', onKeyWhileOpen, true);
  $('btnPasswordOk')?.addEventListener('click', submit);
  $('btnPasswordCancel')?.addEventListener('click', cancel);
  $('passwordBox')?.addEventListener('click', (e) => {
    if (e.target === e.currentTarget) $('passwordInput')?.focus();
  });
}

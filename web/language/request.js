// The reader's side of the language request and the support link: the
// dialog, its toasts and record, and opening the tip page.
import { store } from '../core/store.js';
import { t, getLocale } from '../core/i18n.js';
import { $, setClosedId } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import * as host from '../core/host.js';
import { submitLangRequest } from './request-message.js';

export const SUPPORT_URL = 'https://buymeacoffee.com/driftleaf';
export const LANG_REQUEST_SENT_MS = 3400;

export function openLangRequestBox() {
  $('langRequestInput').value = '';
  $('langRequestNote').value = '';
  setClosedId('langRequestBox', false);
  $('langRequestInput').focus();
}

export function closeLangRequestBox() {
  setClosedId('langRequestBox', true);
}

// Which toast tells how a sent request went.
function doneToastKey({ copied, mailOpened }) {
  if (!mailOpened) return 'langRequestMailFailed';
  return copied ? 'langRequestSent' : 'langRequestCopyFailed';
}

// Sends the request typed into the dialog.
export function sendLangRequest() {
  const language = $('langRequestInput').value;
  return submitLangRequest({
    language,
    note: $('langRequestNote').value,
    uiLocale: getLocale(),
    mailSubject: t('langRequestMailSubject', { lang: language.trim() }),
    onEmpty: () => showToast(t('langRequestEmpty')),
    onDone: (outcome) => {
      closeLangRequestBox();
      showToast(t(doneToastKey(outcome)), LANG_REQUEST_SENT_MS);
    },
    persist: (entry) => store.persistLangRequest(entry),
  });
}

// Opens the tip page: through the host's opener in hosted mode, else (or when
// the opener fails) in a new browser window without a handle on the reader.
export async function openSupportUrl() {
  if (host.isHosted) {
    try {
      await host.openUrl(SUPPORT_URL);
      return;
    } catch (err) {
      console.error('open support url failed', err);
    }
  }
  window.open(SUPPORT_URL, '_blank', 'noopener,noreferrer');
}

export function installLanguageRequest() {
  // The desktop found no program for the mail link the request navigated to.
  host.onHostEvent('mail-failed', () => showToast(t('langRequestMailFailed'), LANG_REQUEST_SENT_MS));
  defineActions({
    openLangRequestBox: () => openLangRequestBox(),
    closeLangRequestBox: () => closeLangRequestBox(),
    closeLangRequestOnBackdrop: (e) => {
      // Only a click on the backdrop itself, not on the panel inside it.
      if (e.target === e.currentTarget) return closeLangRequestBox();
      return undefined;
    },
    sendLangRequest: () => sendLangRequest(),
    openSupportUrl: () => openSupportUrl(),
  });
}

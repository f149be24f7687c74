// Composing and sending a language request: the message, the mail link, and
// the sending steps. Shared with the download page, so everything that is
// the reader's own (toasts, the record, the platform services) comes in as
// arguments. No DOM here.
import { readerValues } from '../core/values.js';

export const LANG_REQUEST_MAIL = 'languages@tamsel.app';
export const APP_VERSION = readerValues.version; // the build's, from CMakeLists.txt
export const PRODUCT_NAME = 'Driftleaf';

// The request text: the mail body and the clipboard text. Lines joined by a
// line feed, none at the end; the note line only when the note has text.
export function buildLangRequestMessage(language, note, uiLocale) {
  const lines = [
    `[${PRODUCT_NAME} — language request]`,
    `Desired language: ${String(language ?? '').trim()}`,
    `Current UI: ${uiLocale}`,
    `App version: ${APP_VERSION}`,
  ];
  const trimmedNote = String(note ?? '').trim();
  if (trimmedNote) lines.push(`Note: ${trimmedNote}`);
  return lines.join('\n');
}

// The mailto: link to the request mailbox with the subject and body.
export function langRequestMailUrl(subject, body, mailbox = LANG_REQUEST_MAIL) {
  return `mailto:${mailbox}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}

const browserClipboard = (text) => navigator.clipboard.writeText(text);
const browserNavigate = (url) => { window.location.href = url; };

// Validates and sends a request. The record goes to `persist` before anything
// leaves the page, so it stays even when the clipboard or the mail program
// fails. Resolves to false when the language was empty (after `onEmpty`),
// else true, after `onDone({copied, mailOpened})` has been told which of the
// two steps worked.
export async function submitLangRequest({
  language, note, uiLocale, mailSubject, onEmpty, onDone, persist,
  writeClipboard = browserClipboard, navigate = browserNavigate, now = Date.now,
}) {
  const lang = String(language ?? '').trim();
  if (!lang) {
    onEmpty?.();
    return false;
  }
  const body = buildLangRequestMessage(lang, note, uiLocale);
  persist?.({ lang, note: String(note ?? '').trim(), ui: uiLocale, ts: now() });
  let copied = true;
  try {
    await writeClipboard(body);
  } catch (err) {
    copied = false;
    console.warn('language request copy failed', err);
  }
  let mailOpened = true;
  try {
    navigate(langRequestMailUrl(mailSubject, body));
  } catch (err) {
    mailOpened = false;
    console.warn('language request mail failed', err);
  }
  onDone?.({ copied, mailOpened });
  return true;
}

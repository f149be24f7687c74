// The host's word that documents are read without the web process's sandbox
// (the machine lacks what it needs): said once, in a toast naming what is
// missing. The host sends it once per run and holds it until the page listens.
import { t } from '../core/i18n.js';
import { showToast } from '../core/feedback.js';
import * as host from '../core/host.js';

export const SANDBOX_TOAST_MS = 8000;

// What the host names as missing, as the message shows it: programs by
// their names, the kernel feature in the reader's language.
const MISSING_TEXT = {
  bwrap: () => 'bubblewrap',
  'xdg-dbus-proxy': () => 'xdg-dbus-proxy',
  userns: () => t('sandboxUserNamespaces'),
};

export function sandboxNoticeText(payload) {
  const missing = MISSING_TEXT[payload?.missing]?.() ?? String(payload?.missing ?? '?');
  return t('sandboxOff', { missing });
}

// A start-up step, once the language is chosen: the notice is held by the
// host until this listener is there.
export function listenForSandboxNotice() {
  host.onHostEvent('sandbox-off', (payload) => showToast(sandboxNoticeText(payload), SANDBOX_TOAST_MS));
}

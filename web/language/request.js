// Asking for a new interface language, and the support link. These come
// later; for now the dialog stays closed and requests do nothing.
import { defineActions } from '../core/actions.js';

export function openLangRequestBox() {}

export function closeLangRequestBox() {}

export async function sendLangRequest() {}

export async function openSupportUrl() {}

export function installLanguageRequest() {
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

// Asking for a new interface language, and the support link. These come
// later; for now the dialog stays closed and requests do nothing.
// The dialog's buttons and fields are bound by the input map (web/input.js).

export function openLangRequestBox() {}

export function closeLangRequestBox() {}

export async function sendLangRequest() {}

export async function openSupportUrl() {}

// Pure rules of copying page text. No DOM here.

// The copied text as plain text: ligatures and other compatibility forms
// spelt out by `normalize` (the engine's, when it has been loaded), the
// characters no reader wants in a clipboard (NUL, soft hyphens) left out,
// and line ends made uniform.
export function cleanCopiedText(text, normalize = null) {
  let out = String(text ?? '');
  if (normalize) out = normalize(out);
  return out.replace(/\u0000|\u00ad/g, '').replace(/\r\n?/g, '\n');
}

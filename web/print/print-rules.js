// What printing says, apart from the DOM: the toast for each way a print
// ends, and how a browser prints.

// The host's texts for a print that did not happen, and what the reader
// says to each; any other text (the print system's own) is printFailed.
const HOST_ERROR_KEYS = new Map([
  ['file not found', 'printFileGone'],
  ['this printer prints whole documents only', 'printWholeOnly'],
  // A second request while the dialog is up: the dialog itself is the answer.
  ['print dialog already open', null],
]);

// The message key for a print's end, or null for none: `outcome` is
// {result} (the host's "printed" or "cancelled") or {error} (its text).
export function printOutcomeKey(outcome) {
  if ('error' in outcome) {
    const key = HOST_ERROR_KEYS.get(String(outcome.error));
    return key === undefined ? 'printFailed' : key;
  }
  return outcome.result === 'printed' ? 'printSent' : null;
}

// How the page prints a document: through the host's print dialog when it
// has the file's path, through the browser's own PDF viewer where the
// browser has one, else not at all (the reader says it needs the app).
export function printRoute({ hosted, hasPath, pdfViewer }) {
  if (hosted) return hasPath ? 'host' : 'failed';
  return pdfViewer ? 'browser' : 'needsApp';
}

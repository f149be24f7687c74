// Printing the open document (Ctrl+P, the top bar's menu). In the app the
// host's print dialog sends the PDF file itself to the print system; in a
// browser, the browser's own PDF viewer prints the document's bytes from a
// hidden frame, where the browser has one.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import * as host from '../core/host.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { printOutcomeKey, printRoute } from './print-rules.js';

// The hidden frame of the last browser print, and its object URL. It stays
// until the next print or document: the browser may still be printing it.
let frame = null;
let frameUrl = null;

function dropFrame() {
  frame?.remove();
  if (frameUrl) URL.revokeObjectURL(frameUrl);
  frame = null;
  frameUrl = null;
}

function say(key) {
  if (key) showToast(t(key));
}

async function printThroughHost() {
  let outcome;
  try {
    outcome = { result: await host.printDocument(state.docPath, state.currentPage) };
  } catch (err) {
    console.warn('document not printed', err);
    outcome = { error: err };
  }
  say(printOutcomeKey(outcome));
}

async function printInBrowser(doc) {
  const bytes = await doc.getData();
  if (doc !== state.pdfDoc) return;  // another document came meanwhile
  dropFrame();
  frameUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
  frame = document.createElement('iframe');
  frame.className = 'print-frame';
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  const shown = frame;
  frame.addEventListener('load', () => {
    try {
      shown.contentWindow.print();
    } catch (err) {
      console.warn('the browser did not print the document', err);
      say('printNeedsApp');
    }
  }, { once: true });
  frame.src = frameUrl;
  document.body.append(frame);
}

export async function printDocument() {
  const doc = state.pdfDoc;
  if (!doc) return;
  const route = printRoute({
    hosted: host.isHosted,
    hasPath: !!state.docPath,
    pdfViewer: typeof navigator !== 'undefined' && navigator.pdfViewerEnabled === true,
  });
  if (route === 'host') await printThroughHost();
  else if (route === 'browser') await printInBrowser(doc);
  else say(route === 'needsApp' ? 'printNeedsApp' : 'printFailed');
}

export function installPrint() {
  defineActions({ printDocument });
  on('document-opened', dropFrame);
}

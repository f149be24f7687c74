// Printing in browser mode: Ctrl+P and the menu's entry print the open
// document's own bytes through the browser's PDF viewer from a hidden frame;
// a browser without a PDF viewer is told that printing needs the app.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startHarness, openReader } from '../support/browser.js';
import { buildPdf } from '../support/pdf-fixtures.js';
import { recordToasts, toasts, openBytes, waitShown } from '../support/reader-page.js';

const en = JSON.parse(readFileSync(new URL('../../web/locales/en.json', import.meta.url), 'utf8'));

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.close(); });

const pdf = buildPdf({ pages: 2, title: 'Print me' });

// Counts window.print() calls in every frame, the PDF viewer's included.
function countPrints() {
  window.print = () => {
    try { window.top.__prints = (window.top.__prints || 0) + 1; } catch { /* another origin */ }
  };
}

async function readerWithDocument(setup) {
  const r = await openReader(harness, { setup });
  await openBytes(r.page, 'print.pdf', pdf);
  await waitShown(r.page);
  await recordToasts(r.page);
  return r;
}

test('Ctrl+P prints the document\'s bytes from a hidden frame through the browser\'s PDF viewer', async () => {
  const r = await readerWithDocument(async (context) => { await context.addInitScript(countPrints); });
  try {
    await r.page.keyboard.press('Control+p');
    await r.page.waitForFunction(() => window.__prints === 1, null, { timeout: 10000 });
    const frame = await r.page.evaluate(async () => {
      const f = document.querySelector('iframe.print-frame');
      const bytes = new Uint8Array(await (await fetch(f.src)).arrayBuffer());
      const box = f.getBoundingClientRect();
      return { type: f.contentDocument.contentType, size: bytes.length, head: String.fromCharCode(...bytes.slice(0, 5)), width: box.width, opacity: getComputedStyle(f).opacity };
    });
    assert.deepEqual(frame, { type: 'application/pdf', size: pdf.length, head: '%PDF-', width: 1, opacity: '0' });

    // The menu's entry prints again, from a new frame; the old one is gone.
    await r.page.mouse.move(300, 5);  // the top bar slides in
    await r.page.waitForFunction(() => document.getElementById('topbar').classList.contains('show'), null, { timeout: 10000 });
    await r.page.click('#btnBarMenu');
    await r.page.click('#btnPrint');
    await r.page.waitForFunction(() => window.__prints === 2, null, { timeout: 10000 });
    assert.equal(await r.page.locator('iframe.print-frame').count(), 1);
    assert.deepEqual(await toasts(r.page), []);
    assert.deepEqual(r.errors, []);
  } finally {
    await r.close();
  }
});

test('without a PDF viewer in the browser, printing says it needs the app', async () => {
  const r = await readerWithDocument(async (context) => {
    await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'pdfViewerEnabled', { get: () => false }));
  });
  try {
    await r.page.keyboard.press('Control+p');
    await r.page.waitForFunction((text) => window.__toasts.includes(text), en.printNeedsApp, { timeout: 10000 });
    assert.equal(await r.page.locator('iframe.print-frame').count(), 0);
    assert.deepEqual(await toasts(r.page), [en.printNeedsApp]);
  } finally {
    await r.close();
  }
});

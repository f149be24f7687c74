// Files the reader must refuse, with the toast each gets when opened in the
// browser (as a picked file) and in the real program (by path). A mode whose
// column is absent does not apply (a browser file has no path to be missing,
// a path has no file type). Shared by the browser and the hosted open tests.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { damagedPdf, writeEncrypted, writeSparsePdf } from './pdf-fixtures.js';
import { readerValues } from '../../web/core/values.js';

const CORRUPT = 'Cannot open: file is corrupt or not a valid PDF';

export const REFUSALS = [
  { name: 'damaged.pdf', bytes: damagedPdf(), browser: CORRUPT, hosted: CORRUPT },
  { name: 'empty.pdf', bytes: Buffer.alloc(0), browser: CORRUPT, hosted: CORRUPT },
  { name: 'notes.pdf', bytes: Buffer.from('just text, no PDF'), browser: CORRUPT, hosted: CORRUPT },
  // A launch hands over nothing that fails its PDF test, and the host reads
  // nothing it was not handed.
  { name: 'notes.txt', bytes: Buffer.from('plain text, not a document\n'), hosted: 'Cannot open notes.txt: missing or unreadable' },
  { name: 'typed.txt', bytes: Buffer.from('%PDF-1.7'), type: 'text/plain', browser: 'PDF files only' },
  { name: 'missing.pdf', hosted: 'Cannot open missing.pdf: missing or unreadable' },
  { name: 'huge.pdf', hosted: 'Cannot open: exceeds 512MB limit (current 512MB)' },
];

// Writes every refusal's file into dir, and locked.pdf, `plainPdf` (a path
// to a readable PDF) protected by the password "secret", which the reader
// asks for rather than refuses; missing.pdf stays missing.
export function writeRefusals(dir, plainPdf) {
  for (const r of REFUSALS) {
    if (r.bytes) writeFileSync(join(dir, r.name), r.bytes);
  }
  writeEncrypted(plainPdf, join(dir, 'locked.pdf'));
  writeSparsePdf(join(dir, 'huge.pdf'), readerValues.sizes.maxDocumentBytes + 1);
}

// The jump box: a page number typed in, Enter to go there, Escape to close.
// Anything that is not a page of the document is refused with a toast.
import { state } from '../core/state.js';
import { t } from '../core/i18n.js';
import { $, setClosedId } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { showPage } from '../view/page-view.js';
import { jumpTarget } from './jump-rules.js';

// Shows the jump box, emptied, with the page count; gives its field the
// keyboard focus unless `focus` is false. Nothing without a document.
export function openJumpBox(focus = true) {
  const doc = state.pdfDoc;
  const input = $('jumpInput');
  if (!doc || !input) return;
  $('jumpTotal').textContent = t('jumpTotal', { n: doc.numPages });
  input.value = '';
  input.max = String(doc.numPages);
  setClosedId('jumpBox', false);
  if (focus) input.focus();
}

// Closes the box and hands the keys back to the reader.
function closeJumpBox() {
  setClosedId('jumpBox', true);
  if (document.activeElement === $('jumpInput')) $('stage')?.focus({ preventScroll: true });
}

// Enter in the field. A number field holding text that is not a number
// reads as empty, so its own verdict is asked too.
function submitJump(input) {
  const page = input.validity?.badInput ? null : jumpTarget(input.value, state.pdfDoc?.numPages ?? 0);
  closeJumpBox();
  if (!state.pdfDoc) return;
  if (page === null) {
    showToast(t('pageOutOfRange'));
    return;
  }
  showPage(page).catch((err) => console.error('jump failed', err));
}

// The field's own keys; the shortcut listener leaves them alone.
function onJumpKey(e) {
  if (e.key === 'Enter') {
    e.preventDefault();
    submitJump(e.currentTarget);
  } else if (e.key === 'Escape') {
    e.preventDefault();
    closeJumpBox();
  }
}

export function bindJumpField() {
  $('jumpInput')?.addEventListener('keydown', onJumpKey);
}

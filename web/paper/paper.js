// The paper setting: day, sepia or night, cycled by N and the top-bar
// button, remembered in the settings, and applied at once: the style
// sheet's colours, the page shadow, and the views drawn again on the new
// paper (after a running turn).
import { state } from '../core/state.js';
import { store } from '../core/store.js';
import { on } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { nextPaper, paperColours } from '../core/paper-colours.js';
import { currentPaper } from '../view/paper-draw.js';
import { drawPageShadow } from '../view/page-shadow.js';
import { refit } from '../view/page-view.js';

const LABEL_KEYS = { day: 'paperDay', sepia: 'paperSepia', night: 'paperNight' };

// The style sheet's custom properties and the paper colour each takes.
const STYLE_PROPERTIES = [
  ['--paper-bg', 'stage'], ['--paper-bg-deep', 'stageDeep'], ['--bar-bg', 'bar'], ['--panel-bg', 'panel'],
  ['--field-bg', 'field'], ['--ink', 'ink'], ['--ink-soft', 'inkSoft'], ['--accent', 'accent'], ['--page-bg', 'page'],
];

function applyPaperLabel() {
  const btn = $('btnPaper');
  if (!btn) return;
  const label = `${t(LABEL_KEYS[currentPaper()])} (N)`;
  btn.title = label;
  btn.setAttribute('aria-label', label);
}

// Applies the stored paper to the whole page but the drawn views.
export function applyPaper() {
  const paper = currentPaper();
  const colours = paperColours(paper);
  const root = document.documentElement;
  for (const [property, key] of STYLE_PROPERTIES) root.style.setProperty(property, colours[key]);
  // Every shadow of the bars, panels and cards takes the paper's shadow colour.
  root.style.setProperty('--shadow-rgb', colours.shadow.join(', '));
  root.style.colorScheme = paper === 'night' ? 'dark' : 'light';
  root.dataset.paper = paper;
  drawPageShadow();
  applyPaperLabel();
}

let redrawWaits = false;

// Draws the views again on the current paper; a running turn ends first.
function redrawViews() {
  if (!state.pdfDoc || redrawWaits) return;
  if (state.animating) {
    redrawWaits = true;
    const off = on('turn-finished', () => { off(); redrawWaits = false; redrawViews(); });
    return;
  }
  refit().catch((err) => console.warn('paper redraw failed', err));
}

export function cyclePaper() {
  const paper = nextPaper(currentPaper());
  store.setSetting('paper', paper);
  applyPaper();
  redrawViews();
  showToast(t(LABEL_KEYS[paper]));
}

export function installPaper() {
  on('locale-changed', applyPaperLabel);
  defineActions({ cyclePaper });
}

// The reader's input: keys, clicks on the stage, pointer movement with the
// top-bar reveal and the edge hints, and the controls. It performs no reading
// logic itself: navigation is a call into the page view, every other key row
// and control names an action that its subsystem registered.
import { state } from '../core/state.js';
import { on } from '../core/events.js';
import { $, isClosedId } from '../core/dom.js';
import { defineActions, runAction } from '../core/actions.js';
import { showPage } from '../view/page-view.js';
import { turnPage } from '../view/turn.js';
import { spreadActive } from '../view/layout.js';
import { navigationFor, matchShortcut, escapeStep, CONTROL_BINDINGS } from './keymap.js';
import {
  logicalPoint, stripDirection, pageClickPart, pointInRect, topBarChange,
} from './geometry.js';
import { isHintOverlayOpen, setHintOverlay, toggleHintOverlay, updateEdgeHints } from './hints.js';
import { bindBarMenu } from './bar-menu.js';

const docOpen = () => !!state.pdfDoc;

// Gives the stage keyboard focus, without scrolling it, when a document is open.
export function focusReader() {
  if (docOpen()) $('stage')?.focus({ preventScroll: true });
}

// The pointer's position in the frame of the turned interface.
function logical(e) {
  const rect = $('viewport').getBoundingClientRect();
  return logicalPoint(state.rotation, rect, window.innerWidth, e.clientX, e.clientY);
}

// ----- clicks on the page

// The page as it is hit by clicks: the part frame, else the current canvas.
function clickTarget() {
  const host = $('pageHost');
  return host?.querySelector('.part-zoom-wrap') ?? host?.querySelector('canvas.page-layer.base') ?? null;
}

function clickOnPage(e) {
  const target = clickTarget();
  return !!target && pointInRect(e.clientX, e.clientY, target.getBoundingClientRect());
}

function pageClickYFraction(e) {
  const target = clickTarget();
  if (!target) return 0;
  const rect = target.getBoundingClientRect();
  return (e.clientY - rect.top) / rect.height;
}

// ----- listeners

function escapeCascade() {
  runAction(escapeStep({
    overlayOpen: isHintOverlayOpen(),
    partActive: state.partZoom != null,
    langDialogOpen: !isClosedId('langRequestBox'),
  }));
}

function runShow(page) {
  showPage(page).catch((err) => console.error('page show failed', err));
}

function runTurn(dir) {
  turnPage(dir).catch((err) => console.error('page turn failed', err));
}

// The navigation listener (window, capture phase): arrows, Page Up/Down,
// Home and End, before any other key listener sees them.
export function handleReaderNavKey(e) {
  const nav = navigationFor(e, docOpen());
  if (nav === null) return;
  e.preventDefault();
  e.stopPropagation();
  if (nav === 'home') runShow(1);
  else if (nav === 'end') runShow(state.pdfDoc.numPages);
  else runTurn(nav);
}

// The shortcut listener (document, bubbling phase).
export function handleShortcutKey(e) {
  const row = matchShortcut(e, { docOpen: docOpen() });
  if (!row) return;
  if (row.cancel) e.preventDefault();
  if (row.action) runAction(row.action, row.arg);
}

function handleStageClick(e) {
  if (!docOpen()) return;
  const dir = stripDirection(logical(e).xFraction);
  if (dir !== 0) {
    runTurn(dir);
    return;
  }
  if (state.rotation !== 0 || spreadActive() || !clickOnPage(e)) return;
  const part = state.partZoom ?? pageClickPart(pageClickYFraction(e));
  runAction('togglePartZoom', part);
}

// Ctrl+wheel changes the zoom level instead of the web view's own page zoom;
// any other wheel scrolls the stage as usual.
function handleWheel(e) {
  if (!e.ctrlKey || !docOpen()) return;
  e.preventDefault();
  runAction('wheelZoom', e.deltaY);
}

function handlePointerMove(e) {
  if (!docOpen()) return;
  const jumpHeld = !isClosedId('jumpBox') || document.activeElement === $('jumpInput');
  // One layout read per move: the same logical point serves the bar and the hints.
  const p = logical(e);
  const change = topBarChange(p.y, jumpHeld);
  if (change) $('topbar')?.classList.toggle('show', change === 'show');
  updateEdgeHints(p);
}

function bindControls() {
  for (const { ids, event, action } of CONTROL_BINDINGS) {
    for (const id of ids) {
      $(id)?.addEventListener(event, (e) => runAction(action, e));
    }
  }
}

// Registers every input listener and the input's own actions.
export function installInput() {
  defineActions({
    toggleHintOverlay,
    closeHintOverlay: () => setHintOverlay(false),
    escapeCascade,
  });
  window.addEventListener('keydown', handleReaderNavKey, true);
  document.addEventListener('keydown', handleShortcutKey);
  const stage = $('stage');
  stage?.addEventListener('mousedown', focusReader);
  stage?.addEventListener('click', handleStageClick);
  document.addEventListener('mousemove', handlePointerMove);
  window.addEventListener('wheel', handleWheel, { passive: false });
  bindControls();
  bindBarMenu();
  on('view-shown', focusReader);
}

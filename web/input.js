// The reader's input: keys, clicks on the stage, pointer movement with the
// top-bar reveal and the edge hints, the shortcut overlay, and the controls.
// It performs no reading logic itself; every action is a call into the
// module that owns it, looked up by name from the tables in web/keymap.js.
import { state } from './state.js';
import { navigationFor, matchShortcut, escapeStep, CONTROL_BINDINGS } from './keymap.js';
import {
  logicalPoint, stripDirection, pageClickZone, pointInRect, topBarChange, edgeHintsNear,
} from './input-geometry.js';
import { turnPage, toggleTurnStyle } from './turn.js';
import { showPage } from './render.js';
import { pickAndOpen } from './open.js';
import { toggleSpread, spreadActive } from './spread.js';
import { setZoom, togglePartZoom, clearPartZoom } from './zoom.js';
import {
  cycleRotation, toggleFullscreen, toggleMonitor, moveToPrimaryMonitor, moveToSecondaryMonitor,
} from './rotation.js';
import { toggleBookmark, renderBookmarkPanel, openJumpBox } from './panels.js';
import {
  openLangRequestBox, closeLangRequestBox, sendLangRequest, openSupportUrl,
} from './lang-request.js';
import { changeLocale } from './language.js';
import { $ } from './ui.js';

const docOpen = () => !!state.pdfDoc;
const isClosed = (id) => $(id)?.classList.contains('closed') ?? true;
const setClosed = (id, closed) => $(id)?.classList.toggle('closed', closed);

// Whether the shortcut overlay is open.
let hintOverlayOpen = false;

export function isHintOverlayOpen() {
  return hintOverlayOpen;
}

// Gives the stage keyboard focus, without scrolling it, when a document is open.
export function focusReader() {
  if (docOpen()) $('stage')?.focus({ preventScroll: true });
}

// ----- logical coordinates -----

function logical(e) {
  const rect = $('viewport').getBoundingClientRect();
  return logicalPoint(state.rotation, rect, window.innerWidth, e.clientX, e.clientY);
}

export const logicalXFraction = (e) => logical(e).xFraction;
export const logicalX = (e) => logical(e).x;
export const logicalY = (e) => logical(e).y;
export const logicalViewportWidth = () => logical({ clientX: 0, clientY: 0 }).width;

// ----- click helpers -----

// The page as it is hit by clicks: the zone frame, else the current canvas.
function clickTarget() {
  const host = $('pageHost');
  return host?.querySelector('.part-zoom-wrap') ?? host?.querySelector('canvas.page-layer.base') ?? null;
}

export { pageClickZone };

export function clickOnPage(e) {
  const target = clickTarget();
  return !!target && pointInRect(e.clientX, e.clientY, target.getBoundingClientRect());
}

export function pageClickYFraction(e) {
  const target = clickTarget();
  if (!target) return 0;
  const rect = target.getBoundingClientRect();
  return (e.clientY - rect.top) / rect.height;
}

// ----- shortcut overlay and edge hints -----

function hideEdgeHints() {
  $('shortcutHints')?.classList.add('closed');
  $('shortcutHints')?.setAttribute('aria-hidden', 'true');
  $('edgeHintLeft')?.classList.remove('visible');
  $('edgeHintRight')?.classList.remove('visible');
}

export function setHintOverlay(open) {
  hintOverlayOpen = !!open;
  const overlay = $('hintOverlay');
  overlay?.classList.toggle('closed', !hintOverlayOpen);
  overlay?.setAttribute('aria-hidden', hintOverlayOpen ? 'false' : 'true');
  if (hintOverlayOpen) hideEdgeHints();
}

export function toggleHintOverlay() {
  setHintOverlay(!hintOverlayOpen);
}

// `p` is the pointer's logical position (see logical()).
function updateEdgeHints(p) {
  if (!docOpen() || hintOverlayOpen) return;
  const near = edgeHintsNear(p.x, p.width);
  const either = near.left || near.right;
  $('edgeHintLeft')?.classList.toggle('visible', near.left);
  $('edgeHintRight')?.classList.toggle('visible', near.right);
  $('shortcutHints')?.classList.toggle('closed', !either);
  $('shortcutHints')?.setAttribute('aria-hidden', either ? 'false' : 'true');
}

// ----- actions by name -----

function closePanels() {
  setClosed('outlinePanel', true);
  setClosed('bookmarkPanel', true);
  setClosed('jumpBox', true);
}

function escapeCascade() {
  const step = escapeStep({
    overlayOpen: hintOverlayOpen,
    zoneActive: state.partZoom != null,
    langDialogOpen: !isClosed('langRequestBox'),
  });
  runAction(step);
}

// Every action a key row or control names. Later features extend this map
// together with the tables in web/keymap.js.
export const ACTIONS = {
  pickAndOpen: () => pickAndOpen(),
  openJumpBox: () => openJumpBox(),
  setZoom: (z) => setZoom(z),
  resetZoom: () => setZoom(1),
  moveToPrimaryMonitor: () => moveToPrimaryMonitor(),
  moveToSecondaryMonitor: () => moveToSecondaryMonitor(),
  toggleMonitor: () => toggleMonitor(),
  toggleFullscreen: () => toggleFullscreen(),
  cycleRotation: () => cycleRotation(),
  toggleBookmark: () => toggleBookmark(),
  toggleSpread: () => toggleSpread(),
  togglePartZoom: (zone) => togglePartZoom(zone),
  toggleTurnStyle: () => toggleTurnStyle(),
  toggleHintOverlay: () => toggleHintOverlay(),
  escapeCascade,
  closeHintOverlay: () => setHintOverlay(false),
  clearPartZoomSilently: () => clearPartZoom(true),
  closePanels,
  toggleBookmarkPanel: () => {
    renderBookmarkPanel();
    setClosed('bookmarkPanel', !isClosed('bookmarkPanel'));
  },
  closeBookmarkPanel: () => setClosed('bookmarkPanel', true),
  toggleOutlinePanel: () => setClosed('outlinePanel', !isClosed('outlinePanel')),
  closeOutlinePanel: () => setClosed('outlinePanel', true),
  openLangRequestBox: () => openLangRequestBox(),
  closeLangRequestBox: () => closeLangRequestBox(),
  closeLangRequestOnBackdrop: (e) => {
    // Only a click on the backdrop itself, not on the panel inside it.
    if (e.target === e.currentTarget) return closeLangRequestBox();
    return undefined;
  },
  sendLangRequest: () => sendLangRequest(),
  openSupportUrl: () => openSupportUrl(),
  changeLocaleFromSelect: (e) => changeLocale(e.target.value),
};

// Runs a named action; its failure is logged, never thrown into the event
// dispatch, and an asynchronous one is not waited for.
function runAction(name, arg) {
  try {
    const result = ACTIONS[name](arg);
    if (result && typeof result.catch === 'function') {
      result.catch((err) => console.error('input action failed', name, err));
    }
  } catch (err) {
    console.error('input action failed', name, err);
  }
}

// ----- listeners -----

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

function runShow(page) {
  showPage(page).catch((err) => console.error('page show failed', err));
}

function runTurn(dir) {
  turnPage(dir).catch((err) => console.error('page turn failed', err));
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
  const dir = stripDirection(logicalXFraction(e));
  if (dir !== 0) {
    runTurn(dir);
    return;
  }
  if (state.rotation !== 0 || spreadActive() || !clickOnPage(e)) return;
  const zone = state.partZoom ?? pageClickZone(pageClickYFraction(e));
  runAction('togglePartZoom', zone);
}

function handlePointerMove(e) {
  if (!docOpen()) return;
  const jumpHeld = !isClosed('jumpBox') || document.activeElement === $('jumpInput');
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

// Registers every input listener; called once at start-up.
export function setupInput() {
  window.addEventListener('keydown', handleReaderNavKey, true);
  document.addEventListener('keydown', handleShortcutKey);
  const stage = $('stage');
  stage?.addEventListener('mousedown', focusReader);
  stage?.addEventListener('click', handleStageClick);
  document.addEventListener('mousemove', handlePointerMove);
  bindControls();
}

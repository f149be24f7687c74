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
import {
  navigationFor, matchShortcut, escapeStep, isTextField, CONTROL_BINDINGS, POINTER_BUTTONS,
} from './keymap.js';
import {
  logicalPoint, stripDirection, pageClickPart, pointInRect, topBarChange, isClickWithoutMove,
} from './geometry.js';
import { isHintOverlayOpen, setHintOverlay, toggleHintOverlay, updateEdgeHints } from './hints.js';
import { installInputGate, openInputGate, passNewInput, throughGate } from './input-gate.js';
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

// Whether text of the page is selected.
function pageTextSelected() {
  const sel = window.getSelection?.();
  return !!sel && !sel.isCollapsed && !!sel.anchorNode?.parentElement?.closest('.textLayer');
}

function escapeCascade() {
  runAction(escapeStep({
    overlayOpen: isHintOverlayOpen(),
    findOpen: !isClosedId('findBox'),
    textSelected: pageTextSelected(),
    partActive: state.partZoom != null,
    langDialogOpen: !isClosedId('langRequestBox'),
  }));
}

function runShow(page) {
  return showPage(page).catch((err) => console.error('page show failed', err));
}

function runTurn(dir) {
  return turnPage(dir).catch((err) => console.error('page turn failed', err));
}

function navigate(nav) {
  if (nav === 'home') return runShow(1);
  if (nav === 'end') return runShow(state.pdfDoc.numPages);
  return runTurn(nav);
}

// The navigation listener (window, capture phase): arrows, Page Up/Down,
// Home and End, before any other key listener sees them.
export function handleReaderNavKey(e) {
  const nav = navigationFor(e, docOpen());
  if (nav === null) return;
  e.preventDefault();
  e.stopPropagation();
  navigate(nav);
}

// The shortcut listener (document, bubbling phase).
export function handleShortcutKey(e) {
  const row = matchShortcut(e, { docOpen: docOpen() });
  if (!row) return;
  if (row.cancel) e.preventDefault();
  if (row.action) runAction(row.action, row.arg);
}

// Where the last press on the stage was, so that a drag (which selects
// text) is not taken for a click.
let pressedAt = null;
// A part request from a click on text waits for a possible second click,
// which selects a word instead.
let pendingPartClick = null;
const DOUBLE_CLICK_MS = 300;

function cancelPendingPartClick() {
  clearTimeout(pendingPartClick);
  pendingPartClick = null;
}

function handleStagePress(e) {
  pressedAt = { x: e.clientX, y: e.clientY };
  cancelPendingPartClick();
  dropHeldClick();
}

// ----- a click that comes before the page's links
// A view's links lie over it a moment after its picture. A click that comes
// sooner waits for them (at most LINKS_WAIT_MS), then goes to what lies
// under it then: a link it was meant for, else the page. A new view, or a
// new press, drops it.
const LINKS_WAIT_MS = 1000;
let linksUp = false;
let heldClick = null; // {x, y, timer}
let replayingClick = false;

function dropHeldClick() {
  if (!heldClick) return;
  clearTimeout(heldClick.timer);
  heldClick = null;
}

function releaseHeldClick() {
  const held = heldClick;
  if (!held) return;
  dropHeldClick();
  const target = document.elementFromPoint(held.x, held.y);
  replayingClick = true;
  try {
    throughGate(() => target?.dispatchEvent(new MouseEvent('click', {
      bubbles: true, cancelable: true, view: window, button: 0, clientX: held.x, clientY: held.y,
    })));
  } finally {
    replayingClick = false;
  }
}

function holdClickForLinks(e) {
  dropHeldClick();
  heldClick = { x: e.clientX, y: e.clientY, timer: setTimeout(releaseHeldClick, LINKS_WAIT_MS) };
}

function viewChanged() {
  linksUp = false;
  dropHeldClick();
}

function linksShown() {
  linksUp = true;
  releaseHeldClick();
}

function handleStageClick(e) {
  if (!docOpen()) return;
  // A drag selected text, a double click selects a word, a link leads away.
  if (!isClickWithoutMove(pressedAt, { x: e.clientX, y: e.clientY }) || e.detail > 1) return;
  if (e.target?.closest?.('a, .doc-link')) return;
  const dir = stripDirection(logical(e).xFraction);
  if (dir !== 0) {
    runTurn(dir);
    return;
  }
  if (state.rotation !== 0 || spreadActive() || !clickOnPage(e)) return;
  if (!linksUp && !replayingClick) {
    holdClickForLinks(e);
    return;
  }
  const part = state.partZoom ?? pageClickPart(pageClickYFraction(e));
  if (e.target?.closest?.('.textLayer span')) {
    pendingPartClick = setTimeout(() => {
      pendingPartClick = null;
      runAction('togglePartZoom', part);
    }, DOUBLE_CLICK_MS);
    return;
  }
  runAction('togglePartZoom', part);
}

// The mouse's own back and forward buttons.
function handlePointerButton(e) {
  const action = POINTER_BUTTONS.get(e.button);
  if (!action || !docOpen()) return;
  e.preventDefault();
  runAction(action);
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
  const jumpHeld = !isClosedId('jumpBox') || !isClosedId('findBox')
    || document.activeElement === $('jumpInput') || document.activeElement === $('findInput');
  // One layout read per move: the same logical point serves the bar and the hints.
  const p = logical(e);
  const change = topBarChange(p.y, jumpHeld);
  if (change) $('topbar')?.classList.toggle('show', change === 'show');
  updateEdgeHints(p);
}

// ----- input given during start-up

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

// Acts on one held key or click as the listeners would have, and resolves
// once what it started has finished.
async function actOnHeld(entry) {
  if (entry.type === 'key') {
    const e = {
      key: entry.key, code: '', ctrlKey: !!entry.ctrlKey, altKey: !!entry.altKey,
      shiftKey: !!entry.shiftKey, metaKey: !!entry.metaKey,
      target: document.activeElement ?? document.body,
      preventDefault() {}, stopPropagation() {},
    };
    const nav = navigationFor(e, docOpen());
    if (nav !== null) await navigate(nav);
    else {
      const row = matchShortcut(e, { docOpen: docOpen() });
      if (row?.action) await runAction(row.action, row.arg);
    }
  } else if (entry.type === 'click') {
    const target = document.elementFromPoint(entry.x, entry.y);
    throughGate(() => target?.dispatchEvent(new MouseEvent('click', {
      bubbles: true, cancelable: true, view: window, button: 0, clientX: entry.x, clientY: entry.y,
    })));
  }
  // A turn runs on after its call returns, and a click may wait for the
  // page's links; the next input waits for either to end.
  while (state.animating || heldClick) await nextFrame();
}

// Acts, in order, on the keys and clicks given while the reader started;
// called once start-up has ended.
export function actOnEarlyInput() {
  return openInputGate(actOnHeld);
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
  installInputGate();
  window.addEventListener('keydown', handleReaderNavKey, true);
  document.addEventListener('keydown', handleShortcutKey);
  const stage = $('stage');
  stage?.addEventListener('mousedown', focusReader);
  stage?.addEventListener('mousedown', handleStagePress);
  stage?.addEventListener('click', handleStageClick);
  window.addEventListener('mouseup', handlePointerButton);
  document.addEventListener('mousemove', handlePointerMove);
  window.addEventListener('wheel', handleWheel, { passive: false });
  bindControls();
  bindBarMenu();
  // A view shown while a field has the keys (a find turning to its match)
  // leaves them there.
  on('view-shown', () => {
    if (!isTextField(document.activeElement)) focusReader();
  });
  // A dialog waiting for the user's answer during start-up takes what comes
  // next; what was held was meant for the document and waits for it.
  on('answer-awaited', () => passNewInput());
  for (const name of ['view-shown', 'part-shown', 'turn-started']) on(name, viewChanged);
  on('page-links-shown', linksShown);
}

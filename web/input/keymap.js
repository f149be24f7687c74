// The reader's key map and control bindings, as tables. Rows name their
// action; web/input.js maps the names to the functions that carry them out,
// so later features extend these tables rather than a switch statement.
// Nothing here touches the DOM.
import { readerValues } from '../core/values.js';

// Fields that take typed input and are shielded from the shortcuts.
export const TEXT_FIELD_IDS = new Set(['jumpInput', 'findInput', 'langRequestInput', 'langRequestNote', 'passwordInput']);
const LANG_FIELD_IDS = new Set(['langRequestInput', 'langRequestNote']);

// Navigation keys, matched on the key value or the physical code. Their
// table is shared with the host, whose first view answers them while the
// page starts (data/reader-values.json, turnKeys).
const NAV_OF_TURN = { forward: 1, back: -1, first: 'home', last: 'end' };
const NAV_KEYS = new Map(Object.entries(readerValues.turnKeys).map(([key, turn]) => [key, NAV_OF_TURN[turn]]));

// "home", "end", 1 (forward), -1 (back) or 0 (not a navigation key).
export function readerNavFromKey(e) {
  return NAV_KEYS.get(e.key) ?? NAV_KEYS.get(e.code) ?? 0;
}

export function isTextField(target) {
  return !!target && TEXT_FIELD_IDS.has(target.id);
}

// What the navigation listener does with a key event: null to leave it
// alone, else the navigation ("home", "end", 1 or -1).
export function navigationFor(e, docOpen) {
  if (!docOpen) return null;
  if (isTextField(e.target)) return null;
  if (e.ctrlKey || e.altKey || e.metaKey) return null;
  const nav = readerNavFromKey(e);
  return nav === 0 ? null : nav;
}

const targetId = (e) => (e.target && e.target.id) || '';
const isKey = (...keys) => (e) => keys.includes(e.key);
const ctrlKey = (...keys) => (e) => e.ctrlKey && keys.includes(e.key);
const altKey = (...keys) => (e) => e.altKey && !e.ctrlKey && keys.includes(e.key);
const letter = (ch) => (e) => !e.ctrlKey && !e.altKey && (e.key === ch || e.key === ch.toUpperCase());
const isSpace = (e) => e.key === ' ' || e.key === 'Spacebar';

// The shortcut listener's rows, in order of precedence: the first row whose
// `when` holds decides. `action` is null for rows that only end the handling
// (the key belongs to a field, or nothing applies); `cancel` cancels the
// event's default action; `arg` is passed to the action.
export const SHORTCUT_ROWS = [
  // Language-request dialog fields: Enter in the language field sends,
  // Escape in either closes, every other key goes to the field.
  { when: (e) => targetId(e) === 'langRequestInput' && e.key === 'Enter', action: 'sendLangRequest', cancel: true },
  { when: (e) => LANG_FIELD_IDS.has(targetId(e)) && e.key === 'Escape', action: 'closeLangRequestBox' },
  { when: (e) => LANG_FIELD_IDS.has(targetId(e)), action: null },
  // The jump and find fields handle their own Enter and Escape.
  { when: (e) => targetId(e) === 'jumpInput', action: null },
  { when: (e) => targetId(e) === 'findInput', action: null },
  // The password dialog answers its own keys.
  { when: (e) => targetId(e) === 'passwordInput', action: null },
  { when: ctrlKey('o', 'O'), action: 'pickAndOpen', cancel: true },
  { when: ctrlKey('g', 'G'), action: 'openJumpBox', cancel: true },
  { when: ctrlKey('f', 'F'), action: 'openFind', cancel: true },
  { when: ctrlKey('p', 'P'), action: 'printDocument', cancel: true },
  { when: (e) => e.key === 'F3' && e.shiftKey, action: 'findPrevious', cancel: true },
  { when: isKey('F3'), action: 'findNext', cancel: true },
  { when: altKey('ArrowLeft'), action: 'historyBack', cancel: true },
  { when: altKey('ArrowRight'), action: 'historyForward', cancel: true },
  { when: ctrlKey('0'), action: 'setZoom', arg: 1, cancel: true },
  { when: ctrlKey('1'), action: 'moveToPrimaryMonitor', cancel: true },
  { when: ctrlKey('2'), action: 'moveToSecondaryMonitor', cancel: true },
  { when: isKey('F11'), action: 'toggleFullscreen', cancel: true },
  { when: letter('r'), action: 'cycleRotation', cancel: true },
  { when: letter('b'), action: 'toggleBookmark', cancel: true },
  { when: letter('d'), action: 'toggleSpread', cancel: true },
  { when: letter('u'), action: 'togglePartZoom', arg: 'top', cancel: true },
  { when: letter('m'), action: 'togglePartZoom', arg: 'middle', cancel: true },
  { when: letter('l'), action: 'togglePartZoom', arg: 'bottom', cancel: true },
  { when: letter('n'), action: 'cyclePaper', cancel: true },
  { when: letter('o'), action: 'toggleOverview', cancel: true },
  {
    when: (e, ctx) => isSpace(e) && !e.ctrlKey && !e.altKey && !e.shiftKey && ctx.docOpen,
    action: 'toggleHintOverlay',
    cancel: true,
  },
  // Without a document nothing below applies (Space keeps its default).
  { when: (e, ctx) => !ctx.docOpen, action: null },
  { when: isKey('Escape'), action: 'escapeCascade' },
];

// The first row that applies to the key event, or null.
export function matchShortcut(e, ctx) {
  return SHORTCUT_ROWS.find((row) => row.when(e, ctx)) ?? null;
}

// One step of the Escape cascade per press, given what is open.
const ESCAPE_STEPS = [
  { when: (s) => s.overlayOpen, action: 'closeHintOverlay' },
  { when: (s) => s.findOpen, action: 'closeFind' },
  { when: (s) => s.textSelected, action: 'clearTextSelection' },
  { when: (s) => s.partActive, action: 'clearPartZoomSilently' },
  { when: (s) => s.langDialogOpen, action: 'closeLangRequestBox' },
  { when: () => true, action: 'closePanels' },
];

// Pointer buttons with a meaning of their own: the mouse's back and forward
// buttons (3 and 4 in DOM numbering) step through the places links led to.
export const POINTER_BUTTONS = new Map([
  [3, 'historyBack'],
  [4, 'historyForward'],
]);

export function escapeStep(open) {
  return ESCAPE_STEPS.find((step) => step.when(open)).action;
}

// Pointer buttons and controls: element ids, the event, the action name.
// The file input is bound by the opening code (web/open.js), next to the
// drops it shares its handling with.
export const CONTROL_BINDINGS = [
  { ids: ['btnOpen', 'btnStartOpen'], event: 'click', action: 'pickAndOpen' },
  { ids: ['btnTurnStyle'], event: 'click', action: 'toggleTurnStyle' },
  { ids: ['btnPaper'], event: 'click', action: 'cyclePaper' },
  { ids: ['btnSpread'], event: 'click', action: 'toggleSpread' },
  { ids: ['btnRotate'], event: 'click', action: 'cycleRotation' },
  { ids: ['btnMonitor'], event: 'click', action: 'toggleMonitor' },
  { ids: ['btnBookmarks'], event: 'click', action: 'toggleBookmarkPanel' },
  { ids: ['btnBookmarkClose'], event: 'click', action: 'closeBookmarkPanel' },
  { ids: ['btnOutline'], event: 'click', action: 'toggleOutlinePanel' },
  { ids: ['btnOutlineClose'], event: 'click', action: 'closeOutlinePanel' },
  { ids: ['btnJump'], event: 'click', action: 'openJumpBox' },
  { ids: ['btnOverview'], event: 'click', action: 'toggleOverview' },
  { ids: ['btnFind'], event: 'click', action: 'openFind' },
  { ids: ['btnFindNext'], event: 'click', action: 'findNext' },
  { ids: ['btnFindPrev'], event: 'click', action: 'findPrevious' },
  { ids: ['btnZoomReset'], event: 'click', action: 'resetZoom' },
  { ids: ['btnLangRequest', 'btnLangRequestStart'], event: 'click', action: 'openLangRequestBox' },
  { ids: ['btnLangRequestSubmit'], event: 'click', action: 'sendLangRequest' },
  { ids: ['btnLangRequestClose'], event: 'click', action: 'closeLangRequestBox' },
  { ids: ['langRequestBox'], event: 'click', action: 'closeLangRequestOnBackdrop' },
  { ids: ['btnSupport', 'btnSupportStart'], event: 'click', action: 'openSupportUrl' },
  { ids: ['btnPrint'], event: 'click', action: 'printDocument' },
  { ids: ['langSelect'], event: 'change', action: 'changeLocaleFromSelect' },
];

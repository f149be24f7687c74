// The key map: navigation keys, shortcut rows in order, the Escape cascade.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { navigationFor, readerNavFromKey, matchShortcut, escapeStep, CONTROL_BINDINGS } from '../../web/input/keymap.js';

const key = (k, opts = {}) => ({ key: k, code: opts.code ?? '', ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, target: { id: opts.in ?? 'stage' }, ...opts });

test('navigation keys by key value or physical code', () => {
  const cases = [
    ['Home', 'home'], ['End', 'end'],
    ['ArrowRight', 1], ['ArrowDown', 1], ['PageDown', 1],
    ['ArrowLeft', -1], ['ArrowUp', -1], ['PageUp', -1],
    ['a', 0], [' ', 0], ['Enter', 0], ['constructor', 0],
  ];
  for (const [k, want] of cases) assert.equal(readerNavFromKey(key(k)), want, k);
  // a layout or numpad that reports another key value still counts by code
  assert.equal(readerNavFromKey(key('Unidentified', { code: 'PageDown' })), 1);
  assert.equal(readerNavFromKey(key('4', { code: 'Numpad4' })), 0);
});

test('navigation listener: shields, modifiers, no document', () => {
  const cases = [
    [key('ArrowRight'), true, 1],
    [key('ArrowRight', { shiftKey: true }), true, 1],
    [key('ArrowRight', { ctrlKey: true }), true, null],
    [key('ArrowRight', { altKey: true }), true, null],
    [key('ArrowRight', { metaKey: true }), true, null],
    [key('ArrowRight'), false, null],
    [key('ArrowRight', { in: 'jumpInput' }), true, null],
    [key('Home', { in: 'langRequestInput' }), true, null],
    [key('End', { in: 'langRequestNote' }), true, null],
    [key('ArrowLeft', { in: 'langSelect' }), true, -1],
    [key('End', { in: 'btnOpen' }), true, 'end'],
    [key('x'), true, null],
    [{ ...key('ArrowDown'), target: null }, true, 1],
  ];
  for (const [e, docOpen, want] of cases) {
    assert.equal(navigationFor(e, docOpen), want, `${e.key} in ${e.target?.id} doc=${docOpen}`);
  }
});

test('shortcut rows: first match wins, with action, argument and default cancelling', () => {
  const open = { docOpen: true };
  const none = { docOpen: false };
  const cases = [
    // event, context, action (null: handled by stopping), arg, cancel
    [key('Enter', { in: 'langRequestInput' }), open, 'sendLangRequest', undefined, true],
    [key('Enter', { in: 'langRequestNote' }), open, null, undefined, undefined],
    [key('Escape', { in: 'langRequestNote' }), none, 'closeLangRequestBox', undefined, undefined],
    [key('o', { in: 'langRequestInput', ctrlKey: true }), open, null, undefined, undefined],
    [key('r', { in: 'jumpInput' }), open, null, undefined, undefined],
    [key('Escape', { in: 'jumpInput' }), open, null, undefined, undefined],
    [key('O', { ctrlKey: true, shiftKey: true }), none, 'pickAndOpen', undefined, true],
    [key('g', { ctrlKey: true }), open, 'openJumpBox', undefined, true],
    [key('0', { ctrlKey: true }), open, 'setZoom', 1, true],
    [key('1', { ctrlKey: true }), none, 'moveToPrimaryMonitor', undefined, true],
    [key('2', { ctrlKey: true, altKey: true }), open, 'moveToSecondaryMonitor', undefined, true],
    [key('!', { ctrlKey: true, shiftKey: true, code: 'Digit1' }), open, null, undefined, undefined],
    [key('F11', { shiftKey: true, ctrlKey: true }), none, 'toggleFullscreen', undefined, true],
    [key('R'), none, 'cycleRotation', undefined, true],
    [key('r', { metaKey: true, shiftKey: true }), open, 'cycleRotation', undefined, true],
    [key('r', { ctrlKey: true }), open, null, undefined, undefined],
    [key('b', { altKey: true }), open, null, undefined, undefined],
    [key('b'), none, 'toggleBookmark', undefined, true],
    [key('D'), open, 'toggleSpread', undefined, true],
    [key('u'), open, 'togglePartZoom', 'top', true],
    [key('M'), open, 'togglePartZoom', 'middle', true],
    [key('l'), open, 'togglePartZoom', 'bottom', true],
    [key('O'), open, 'toggleOverview', undefined, true],
    [key('o', { in: 'findInput' }), open, null, undefined, undefined],
    [key(' '), open, 'toggleHintOverlay', undefined, true],
    [key(' ', { in: 'langSelect' }), open, 'toggleHintOverlay', undefined, true],
    [key(' ', { shiftKey: true }), open, null, undefined, undefined],
    [key(' '), none, null, undefined, undefined],
    [key('Escape'), none, null, undefined, undefined],
    [key('Escape'), open, 'escapeCascade', undefined, undefined],
    [key('x'), open, null, undefined, undefined],
  ];
  for (const [e, ctx, action, arg, cancel] of cases) {
    const row = matchShortcut(e, ctx);
    const label = `${e.ctrlKey ? 'Ctrl+' : ''}${e.key} in ${e.target.id} doc=${ctx.docOpen}`;
    assert.equal(row ? row.action : null, action, label);
    if (row) {
      assert.equal(row.arg, arg, label);
      assert.equal(row.cancel, cancel, label);
    }
  }
});

test('Escape cascade closes one thing per press, in order', () => {
  const cases = [
    [{ overlayOpen: true, partActive: true, langDialogOpen: true }, 'closeHintOverlay'],
    [{ overlayOpen: false, partActive: true, langDialogOpen: true }, 'clearPartZoomSilently'],
    [{ overlayOpen: false, partActive: false, langDialogOpen: true }, 'closeLangRequestBox'],
    [{ overlayOpen: false, partActive: false, langDialogOpen: false }, 'closePanels'],
  ];
  for (const [open, want] of cases) assert.equal(escapeStep(open), want, JSON.stringify(open));
});

test('no control is bound twice to the same event', () => {
  const bound = CONTROL_BINDINGS.flatMap((b) => b.ids.map((id) => `${id}:${b.event}`));
  assert.deepEqual(bound.filter((x, i) => bound.indexOf(x) !== i), []);
});

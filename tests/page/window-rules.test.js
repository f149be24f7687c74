// Pure rules of display switching: identity, work area, the secondary
// display, the anchor of a moved window and the display button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  monitorKey, isSameMonitor, monitorWorkAreaPixels, pickSecondaryMonitor, monitorAnchorPhysical,
  monitorButtonLabel, toggleTarget,
} from '../../web/window/display-rules.js';

// A display at (x, y) of w x h, its work area h - bar pixels high below a top bar.
const display = (x, y, w, h, bar = 0) => ({
  name: `${w}x${h}`,
  position: { x, y },
  size: { width: w, height: h },
  workArea: { position: { x, y: y + bar }, size: { width: w, height: h - bar } },
  scaleFactor: 1,
});

test('identity, sameness and work-area pixels, with missing fields', () => {
  const a = display(1920, 0, 1280, 1024);
  assert.equal(monitorKey(a), '1920,0,1280,1024');
  assert.equal(monitorKey({}), '0,0,0,0');
  assert.ok(isSameMonitor(a, { ...display(1920, 0, 1280, 1024, 40), name: 'other' }), 'position and size decide');
  assert.ok(!isSameMonitor(a, display(1920, 0, 1280, 1000)));
  assert.ok(!isSameMonitor(a, null) && !isSameMonitor(null, null));
  const cases = [
    [display(0, 0, 1920, 1200, 30), 1920 * 1170],
    [{ size: { width: 800, height: 600 } }, 800 * 600],                      // no work area
    [{ size: { width: 800, height: 600 }, workArea: { position: {} } }, 800 * 600], // no work-area size
    [{ size: { width: 800 } }, 0],                                           // a missing number counts 0
    [null, 0],
  ];
  for (const [m, want] of cases) assert.equal(monitorWorkAreaPixels(m), want, JSON.stringify(m));
});

test('the secondary display: the largest non-primary work area, the first among equals', () => {
  const primary = display(0, 0, 1920, 1080);
  const small = display(1920, 0, 1280, 1024);
  const big = display(-2560, 0, 2560, 1440);
  const twinA = display(0, 1080, 1600, 900);
  const twinB = display(1600, 1080, 1600, 900);
  const cases = [
    ['one display', [primary], primary, null],
    ['two displays', [primary, small], primary, small],
    ['three displays', [small, primary, big], primary, big],
    ['equal work areas: first listed', [primary, twinB, twinA], primary, twinB],
    ['primary reported as an equal copy', [primary, small], { ...primary }, small],
    ['no primary reported: any display', [small, big], null, big],
    ['primary larger than the rest', [big, small], big, small],
    ['nothing listed', [], primary, null],
    ['not a list', null, primary, null],
  ];
  for (const [name, monitors, p, want] of cases) assert.equal(pickSecondaryMonitor(monitors, p), want, name);
});

test('the anchor is 20 px inside the work area, or the display without one', () => {
  assert.deepEqual(monitorAnchorPhysical(display(1920, 0, 1280, 1024, 32)), { x: 1940, y: 52 });
  assert.deepEqual(monitorAnchorPhysical({ position: { x: -1280, y: 200 } }), { x: -1260, y: 220 });
  assert.deepEqual(monitorAnchorPhysical({}), { x: 20, y: 20 });
});

test('the display button: hidden without a secondary, else the move it offers', () => {
  const primary = display(0, 0, 1920, 1080);
  const second = display(1920, 0, 1280, 1024);
  const cases = [
    [{ monitors: [primary], primary, current: primary }, null, 'secondary'],
    [{ monitors: [primary, second], primary, current: primary }, 'monitorGoSecondary', 'secondary'],
    [{ monitors: [primary, second], primary, current: second }, 'monitorGoPrimary', 'primary'],
    [{ monitors: [primary, second], primary, current: null }, 'monitorGoPrimary', 'primary'],
  ];
  for (const [snapshot, label, target] of cases) {
    assert.equal(monitorButtonLabel(snapshot), label);
    assert.equal(toggleTarget(snapshot), target);
  }
});

// Moving the window between the primary and a secondary display (Ctrl+1,
// Ctrl+2, btnMonitor), and the display button's visibility and label. Only
// the desktop program can do this; a plain browser gets a message.
import { t } from '../core/i18n.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import * as host from '../core/host.js';
import { monitorAnchorPhysical, monitorButtonLabel, pickSecondaryMonitor, toggleTarget, isSameMonitor } from './display-rules.js';
import { delay } from '../core/delay.js';

// Pause after leaving the maximised state before the window is moved.
export const UNMAXIMIZE_SETTLE_MS = 80;

// The displays, the primary one and the one holding the window, asked together.
export async function fetchMonitors() {
  const [monitors, primary, current] = await Promise.all([
    host.availableMonitors(), host.primaryMonitor(), host.currentMonitor(),
  ]);
  return { monitors: Array.isArray(monitors) ? monitors : [], primary: primary ?? null, current: current ?? null };
}

// Throws when the window did not reach a state it was asked for: the host
// answers after a short wait even when the window manager refused.
async function expectState(query, wanted, what) {
  if ((await query()) !== wanted) throw new Error(`the window manager refused to ${what}`);
}

// Moves the window onto `monitor` and maximises it there, leaving fullscreen
// first. True when the move ran; false in a browser or without a display.
export async function moveWindowToMonitor(monitor) {
  if (!host.isHosted || !monitor) return false;
  if (await host.isFullscreen()) {
    await host.setFullscreen(false);
    await expectState(host.isFullscreen, false, 'leave fullscreen');
  }
  if (await host.isMaximized()) {
    await host.unmaximize();
    await delay(UNMAXIMIZE_SETTLE_MS);
  }
  const anchor = monitorAnchorPhysical(monitor);
  await host.setPosition(host.physicalPosition(anchor.x, anchor.y));
  await host.maximize();
  await expectState(host.isMaximized, true, 'maximise the window');
  await host.showWindow();
  await host.focusWindow();
  if (!isSameMonitor(await host.currentMonitor(), monitor)) throw new Error('the window stayed on another display');
  return true;
}

// One display request at a time: a request made while a move is running is
// dropped rather than interleaving its window calls with the running one.
let moving = false;

// Runs a display request: browser mode only explains; `pick` chooses the
// target from the display snapshot, or returns {missing: key}. Errors are
// logged under the request's name and shown as monitorMoveFailed.
async function displayRequest(name, pick) {
  if (!host.isHosted) {
    showToast(t('monitorDesktopOnly'));
    return;
  }
  if (moving) return;
  moving = true;
  try {
    const choice = pick(await fetchMonitors());
    if (choice.missing) {
      showToast(t(choice.missing));
      return;
    }
    if (await moveWindowToMonitor(choice.monitor)) {
      showToast(t(choice.done));
      await refreshMonitorButton();
    }
  } catch (err) {
    console.error(name, err);
    showToast(t('monitorMoveFailed'));
  } finally {
    moving = false;
  }
}

const toPrimary = ({ primary }) => (primary
  ? { monitor: primary, done: 'monitorMovedPrimary' }
  : { missing: 'monitorPrimaryMissing' });

function toSecondary({ monitors, primary }) {
  const secondary = pickSecondaryMonitor(monitors, primary);
  return secondary
    ? { monitor: secondary, done: 'monitorMovedSecondary' }
    : { missing: 'monitorSecondaryMissing' };
}

// Ctrl+1: maximised on the primary display, also when already there.
export function moveToPrimaryMonitor() {
  return displayRequest('moveToPrimaryMonitor', toPrimary);
}

// Ctrl+2: maximised on the secondary display.
export function moveToSecondaryMonitor() {
  return displayRequest('moveToSecondaryMonitor', toSecondary);
}

// The display button: to the secondary display from the primary, else back.
export function toggleMonitor() {
  return displayRequest('toggleMonitor', (snapshot) => {
    if (!pickSecondaryMonitor(snapshot.monitors, snapshot.primary)) return { missing: 'monitorSecondaryMissing' };
    return toggleTarget(snapshot) === 'secondary' ? toSecondary(snapshot) : toPrimary(snapshot);
  });
}

// Refreshes are numbered; an answer that arrives after a newer refresh began is dropped.
let lastRefresh = 0;

// Shows btnMonitor with the move it offers when there is a secondary
// display; hides it otherwise, in a browser, and when the displays cannot be read.
export async function refreshMonitorButton() {
  const btn = $('btnMonitor');
  if (!btn) return;
  if (!host.isHosted) {
    btn.hidden = true;
    return;
  }
  const ticket = ++lastRefresh;
  let label = null;
  try {
    label = monitorButtonLabel(await fetchMonitors());
  } catch (err) {
    console.warn('refreshMonitorButton', err);
  }
  if (ticket !== lastRefresh) return;
  btn.hidden = !label;
  if (!label) return;
  btn.disabled = false;
  btn.textContent = t(label);
  btn.title = t('btnMonitorTitle');
}

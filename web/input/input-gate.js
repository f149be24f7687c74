// Input given before the reader can act on it. Until start-up has ended (a
// document shown, or the start screen) keys and primary clicks are held:
// first those the host held while the page loaded, then those that reached
// the page since. A dialog waiting for the user's answer meanwhile (the
// launch document's password) gets new input; what was held stays held. When start-up ends they are acted on one after another,
// each once the one before has finished (a page turn included), so the
// reader ends where the user meant; input given meanwhile queues behind.
import * as host from '../core/host.js';

// Keys that mean nothing alone; they travel in the state of the key they go with.
const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock']);

const queue = [];
let gateOpen = false;
let passing = false; // a held click being acted on goes through
let fromHost = Promise.resolve([]);
let opening = null; // once the gate has begun to open

function keyEntry(e) {
  return { type: 'key', key: e.key, ctrlKey: e.ctrlKey, altKey: e.altKey, shiftKey: e.shiftKey, metaKey: e.metaKey };
}

function holdKey(e) {
  if (gateOpen || MODIFIER_KEYS.has(e.key)) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  queue.push(keyEntry(e));
}

function holdClick(e) {
  if (gateOpen || passing || e.button !== 0) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  queue.push({ type: 'click', x: e.clientX, y: e.clientY });
}

// Shuts the gate (window, capture phase: before every other listener) and
// takes what the host held so far; from then on the host holds nothing.
export function installInputGate() {
  window.addEventListener('keydown', holdKey, true);
  window.addEventListener('click', holdClick, true);
  if (host.isHosted) {
    fromHost = host.takeHeldInput().then(
      (held) => (Array.isArray(held) ? held : []),
      (err) => {
        // Without them the reader starts as it would have without the hold.
        console.warn('held input not taken', err);
        return [];
      },
    );
  }
}

// Lets new input through at once while what was held stays held: a dialog
// that went up during start-up (the launch document's password) takes what
// comes next, and what was given before it waits for the view it was meant
// for, acted on by openInputGate once start-up has ended.
export function passNewInput() {
  gateOpen = true;
}

// Acts on each held entry with `act` (awaited, in order), then opens the
// gate; once: a later call gets the same promise.
export function openInputGate(act) {
  opening ??= actOnQueue(act);
  return opening;
}

async function actOnQueue(act) {
  // The host held what came before anything reached the page.
  queue.unshift(...(await fromHost));
  const acted = [];
  while (queue.length) {
    const entry = queue.shift();
    acted.push(entry);
    try {
      await act(entry);
    } catch (err) {
      console.error('held input failed', entry, err);
    }
  }
  gateOpen = true;
  // Lets tests and benchmarks see when start-up's input has been acted on.
  performance.mark('early-input-acted', { detail: acted });
}

// Runs fn with the gate letting clicks through: a held click acted on again.
export function throughGate(fn) {
  passing = true;
  try {
    return fn();
  } finally {
    passing = false;
  }
}

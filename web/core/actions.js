// The reader's actions by name. Key rows and controls (web/input/) name the
// action they trigger; the subsystem that carries an action out registers it
// at install time, so the input map needs no import of any feature.

import { runGuarded } from './guarded.js';

const actions = new Map();

// Registers actions from a {name: fn(arg)} table; a name is registered once.
export function defineActions(table) {
  for (const [name, fn] of Object.entries(table)) {
    if (actions.has(name)) throw new Error(`action defined twice: ${name}`);
    actions.set(name, fn);
  }
}

export const hasAction = (name) => actions.has(name);

// Runs a named action. Its failure, thrown or rejected, is logged and never
// reaches the caller (an event dispatch); an asynchronous one is not waited
// for, but returned as a promise that settles when it has (never rejecting).
export function runAction(name, arg) {
  const fn = actions.get(name);
  if (!fn) {
    console.error('unknown action', name);
    return undefined;
  }
  return runGuarded(fn, arg, (err) => console.error('input action failed', name, err));
}

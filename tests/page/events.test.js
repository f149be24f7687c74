// In-page events: a closed list of names, listeners in order, failures kept
// away from the emitter and the other listeners.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { on, emit } from '../../web/core/events.js';

test('events reach their listeners in order; unknown names throw', () => {
  const seen = [];
  const offA = on('view-shown', (d) => seen.push(['a', d.page]));
  on('view-shown', (d) => seen.push(['b', d.page]));
  emit('view-shown', { page: 3 });
  offA();
  emit('view-shown', { page: 4 });
  assert.deepEqual(seen, [['a', 3], ['b', 3], ['b', 4]]);
  assert.throws(() => emit('view-shwon', {}), /unknown page event: view-shwon/);
  assert.throws(() => on('page-turned', () => {}), /unknown page event/);
});

test('a failing listener is logged and the others still run', async () => {
  const errors = [];
  const original = console.error;
  console.error = (...args) => errors.push(args.join(' '));
  try {
    const seen = [];
    on('zoom-changed', () => { throw new Error('sync failure'); });
    on('zoom-changed', () => Promise.reject(new Error('async failure')));
    on('zoom-changed', ({ zoom }) => seen.push(zoom));
    assert.doesNotThrow(() => emit('zoom-changed', { zoom: 2 }));
    await new Promise((r) => setTimeout(r, 0));
    assert.deepEqual(seen, [2]);
    assert.equal(errors.length, 2);
    assert.match(errors[0], /zoom-changed.*sync failure/);
    assert.match(errors[1], /zoom-changed.*async failure/);
  } finally {
    console.error = original;
  }
});

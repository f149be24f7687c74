// Fullscreen: the window's own state in the desktop program, the document's
// fullscreen interface in a plain browser. The reader keeps no copy of it and
// asks each time. A size change that follows reaches the page view's re-fit
// through the window's resize event.
import * as host from '../core/host.js';

// Requests are applied one after another, in the order they were made, so
// quick rotations end in the state the last one asked for.
let queue = Promise.resolve();

function enqueue(step) {
  const run = queue.then(step);
  // A failed step must not stop the ones queued after it.
  queue = run.catch(() => {});
  return run;
}

async function browserFullscreen(on) {
  const active = !!document.fullscreenElement;
  if (on && !active) await document.documentElement.requestFullscreen();
  else if (!on && active) await document.exitFullscreen();
}

// Switches fullscreen on or off. A refusal (window manager, or a browser
// that wants a user gesture) is only logged: what asked for it goes on.
export function setFullscreen(on) {
  return enqueue(async () => {
    try {
      if (host.isHosted) await host.setFullscreen(on);
      else await browserFullscreen(on);
    } catch (err) {
      console.warn('fullscreen change refused', err);
    }
  });
}

// F11: the opposite of the current state; the rotation is left alone.
export function toggleFullscreen() {
  return enqueue(async () => {
    try {
      if (host.isHosted) await host.setFullscreen(!(await host.isFullscreen()));
      else await browserFullscreen(!document.fullscreenElement);
    } catch (err) {
      console.warn('fullscreen switch refused', err);
    }
  });
}

// The reader page's entry module: installs every subsystem in order, then
// runs the start-up sequence. Nothing else lives here.
import { store, installStore } from './core/store.js';
import { initI18n, showTexts } from './core/i18n.js';
import { installEngine } from './core/engine.js';
import { installPageView } from './view/page-view.js';
import { installTurnStyle } from './turn-style/turn-style.js';
import { installPageShadow } from './view/page-shadow.js';
import { installPageText } from './view/page-text.js';
import { installOpen, startOpening, settleStartScreen, takeLaunchPath, announceFirstView } from './open/open.js';
import { installDrops } from './open/drops.js';
import { installSpread } from './spread/spread.js';
import { installZoom } from './zoom/zoom.js';
import { installWindow } from './window/window.js';
import { installPanels } from './panels/panels.js';
import { installRecents, renderRecents } from './recents/recents.js';
import { installLanguageSelect, setupLangSelects } from './language/select.js';
import { installLanguageRequest } from './language/request.js';
import { installPassword } from './password/password.js';
import { installOverview } from './overview/overview.js';
import { installPaper, applyPaper } from './paper/paper.js';
import { installInput, actOnEarlyInput } from './input/input.js';
import { listenForSandboxNotice } from './notices/sandbox-notice.js';
import { installFind } from './find/find.js';
import { installLinks } from './links/links.js';
import { installText } from './text/text.js';
import { installPrint } from './print/print.js';

// Installs run once, lowest layer first; each registers its listeners and
// actions and starts nothing that shows.
const INSTALLS = [
  installStore,
  installEngine,
  installPageView,
  installTurnStyle,
  installPageShadow,
  installPageText,
  installOpen,
  installDrops,
  installSpread,
  installZoom,
  installWindow,
  installPanels,
  installRecents,
  installLanguageSelect,
  installLanguageRequest,
  installFind,
  installLinks,
  installText,
  installPrint,
  installPassword,
  installOverview,
  installPaper,
  installInput,
];

// The start-up sequence, in order. A step marked `required` ends start-up
// when it fails (the built-in texts then stay); any other step's failure is
// logged and start-up goes on. Applying the language announces it, and every
// label that code writes follows.
const START_STEPS = [
  { name: 'load store', run: () => store.init(), required: true },
  { name: 'apply paper', run: applyPaper },
  { name: 'choose language', run: () => initI18n(store.setting('locale')), required: true },
  { name: 'sandbox notice', run: listenForSandboxNotice },
  { name: 'set up chrome', run: setupLangSelects },
  { name: 'recent grid', run: renderRecents },
  { name: 'open launch paths', run: startOpening },
];

let started = null;

// Installs the subsystems and runs start-up, once; later calls get the
// same promise, which settles when start-up has ended, whether it
// completed or stopped early.
export function start() {
  started ??= (async () => {
    // The launch document is read and parsed while the store loads and the
    // language is chosen; it is shown in its own step, after them. Asked
    // for first, so the host answers while the subsystems install (its
    // answer is taken once they have).
    takeLaunchPath();
    for (const install of INSTALLS) install();
    try {
      for (const step of START_STEPS) {
        try {
          await step.run();
          // Lets benchmarks follow start-up step by step.
          performance.mark(`start-step-done: ${step.name}`);
        } catch (err) {
          console.error(`start-up step failed: ${step.name}`, err);
          if (step.required) return;
        }
      }
    } finally {
      // Whatever start-up opened or failed to open, the reader now sees
      // either a document or the start screen.
      showTexts();
      settleStartScreen();
      // Keys and clicks given while the reader started act now, in order.
      // The host's own first view, which may have answered turns among
      // them, stays until they have: the screen never goes back to the
      // page it first showed.
      actOnEarlyInput().finally(announceFirstView);
    }
  })();
  return started;
}

// Shared harness for page tests: serves the page in browser mode on a free
// loopback port and drives Debian's Chromium headless through playwright-core.
// Every request that does not go to the loopback interface is refused; a test
// may answer the country lookup itself (see `geo`).
//
//   const h = await startHarness();
//   const r = await openReader(h, { storage: { 'tamsel:store': '{}' } });
//   await r.page.evaluate(...);
//   await r.close(); await h.close();
import { chromium } from 'playwright-core';
import { startServer } from '../../scripts/serve.js';

export const CHROMIUM = '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
];

export const GEO_URL = 'https://www.cloudflare.com/cdn-cgi/trace';

// A fixed start time for tests that control the clock.
export const CLOCK_START = new Date('2026-03-01T09:00:00Z');

const isLoopback = (url) => {
  const { hostname } = new URL(url);
  return hostname === '127.0.0.1' || hostname === 'localhost' || hostname === '[::1]';
};

// Starts the static server and the browser. `launch` gives the browser a
// fresh temporary profile (user-data dir), removed again on close.
export async function startHarness() {
  const { server, url } = await startServer({ port: 0 });
  let browser;
  try {
    browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
  } catch (err) {
    server.close();
    throw err;
  }
  return {
    browser,
    baseUrl: url,
    async close() {
      await browser.close();
      await new Promise((resolve) => { server.close(resolve); });
    },
  };
}

// Records every write of the browser-mode store, with the page's clock time.
function spyOnStoreWrites() {
  const original = Storage.prototype.setItem;
  window.__storeWrites = [];
  Storage.prototype.setItem = function setItem(key, value) {
    if (key === 'tamsel:store') window.__storeWrites.push({ at: Date.now(), text: String(value) });
    return original.call(this, key, value);
  };
}

function overrideLanguages(langs) {
  Object.defineProperty(Navigator.prototype, 'languages', { get: () => langs.slice(), configurable: true });
  Object.defineProperty(Navigator.prototype, 'language', { get: () => langs[0] ?? '', configurable: true });
}

async function routeGeo(context, geo, seen) {
  await context.route(GEO_URL, (route) => {
    seen.push(route.request().url());
    if (geo === 'hang') return undefined; // never answered: only the page's abort ends it
    if (geo === 'refuse') return route.abort('internetdisconnected');
    return route.fulfill({ status: 200, contentType: 'text/plain', body: `fl=1\nh=www.cloudflare.com\nip=192.0.2.1\nloc=${geo}\ntls=TLSv1.3\n` });
  });
}

// Answers a catalogue request with a fixture: an object (served as JSON),
// 'missing' (404), 'broken' (a body that is not JSON) or { delayMs } (the real
// catalogue, answered that much later).
async function routeCatalogues(context, catalogues) {
  for (const [id, fixture] of Object.entries(catalogues)) {
    await context.route(`**/web/locales/${id}.json`, (route) => {
      if (fixture === 'missing') return route.fulfill({ status: 404, body: 'not found' });
      if (fixture === 'broken') return route.fulfill({ status: 200, contentType: 'application/json', body: '{"appName": "Dri' });
      if (fixture?.delayMs) return new Promise((res) => { setTimeout(res, fixture.delayMs); }).then(() => route.continue());
      return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(fixture) });
    });
  }
}

// Opens the reader page in a new, empty browser context.
//   storage     local-storage items set before the page first loads
//   languages   the browser's preferred languages (default en-US)
//   geo         country lookup: a country code, 'refuse' (default) or 'hang'
//   catalogues  fixture catalogues by language id (see routeCatalogues)
//   clock       install a paused fake clock; advance it with page.clock.runFor
//   waitStart   wait until the start-up sequence has ended (default true)
//   query       appended to the page's address (e.g. '?file=...')
//   setup       async (context) => {}, run before the page first loads
export async function openReader(harness, {
  storage = {}, languages = ['en-US'], geo = 'refuse', catalogues = {}, clock = false,
  waitStart = true, query = '', setup = null,
} = {}) {
  const context = await harness.browser.newContext({ locale: languages[0] ?? 'en-US' });
  const external = [];
  const geoRequests = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (isLoopback(url)) return route.continue();
    external.push(url);
    return route.abort('blockedbyclient');
  });
  await routeGeo(context, geo, geoRequests);
  await routeCatalogues(context, catalogues);
  await context.addInitScript(overrideLanguages, languages);
  await context.addInitScript(spyOnStoreWrites);
  if (setup) await setup(context);
  if (clock) {
    await context.clock.install({ time: CLOCK_START });
    await context.clock.pauseAt(new Date(CLOCK_START.getTime() + 1000));
  }

  const page = await context.newPage();
  const errors = [];
  const logs = [];
  page.on('pageerror', (err) => errors.push(err.message));
  page.on('console', (msg) => logs.push(`${msg.type()}: ${msg.text()}`));

  if (Object.keys(storage).length) {
    // Any page of the origin will do for seeding its local storage.
    await page.goto(new URL('seed-storage', harness.baseUrl).href);
    await page.evaluate((items) => {
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, storage);
  }
  await page.goto(harness.baseUrl + query);
  if (waitStart) await startupDone(page);

  return {
    page,
    context,
    errors,
    logs,
    external,
    geoRequests,
    storeWrites: () => page.evaluate(() => window.__storeWrites.slice()),
    close: () => context.close(),
  };
}

// Resolves when the page's start-up sequence has ended (completed or stopped).
export function startupDone(page) {
  return page.evaluate(() => import('./app.js').then((m) => m.start()));
}

// Placeholder bridge: browser mode only. The host bridge module replaces it.
export const isHosted = false;
export function invoke(cmd) {
  return Promise.reject(new Error(`no host for ${cmd}`));
}
export function onHostEvent() {
  return () => {};
}

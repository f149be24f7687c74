// Pure rules for display switching: a display's identity, its usable area,
// the secondary display, where a moved window is anchored, and what the
// display button offers. Displays are records as the host reports them:
// {position: {x, y}, size: {width, height}, workArea: {position, size}},
// all in physical pixels. No DOM and no host calls here.

// Distance of a moved window's corner from its display's work-area corner.
export const ANCHOR_INSET = 20;

const num = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);

// A display's identity: "x,y,width,height" of its position and size.
export function monitorKey(m) {
  return [m?.position?.x, m?.position?.y, m?.size?.width, m?.size?.height].map(num).join(',');
}

// Whether two records describe the same display; never true for a missing one.
export function isSameMonitor(a, b) {
  return !!a && !!b && monitorKey(a) === monitorKey(b);
}

// Pixels of a display's work area; its full size stands in when no work
// area (or no work-area size) is reported.
export function monitorWorkAreaPixels(m) {
  const size = m?.workArea?.size ?? m?.size;
  return num(size?.width) * num(size?.height);
}

// The non-primary display with the largest work area (the first listed among
// equals), or null. Without a known primary every display is a candidate.
export function pickSecondaryMonitor(monitors, primary) {
  const list = Array.isArray(monitors) ? monitors.filter(Boolean) : [];
  const candidates = primary ? list.filter((m) => !isSameMonitor(m, primary)) : list;
  let best = null;
  for (const m of candidates) {
    if (!best || monitorWorkAreaPixels(m) > monitorWorkAreaPixels(best)) best = m;
  }
  return best;
}

// Where the window's outer corner goes on a display: inside its work area
// (its full area when none is reported), in physical pixels.
export function monitorAnchorPhysical(monitor) {
  const origin = monitor?.workArea?.position ?? monitor?.position;
  return { x: num(origin?.x) + ANCHOR_INSET, y: num(origin?.y) + ANCHOR_INSET };
}

// What the display button shows for a snapshot {monitors, primary, current}:
// null (hidden) without a secondary display, else the message key of its
// label: back to the primary unless the window is on the primary now.
export function monitorButtonLabel(snapshot) {
  if (!pickSecondaryMonitor(snapshot.monitors, snapshot.primary)) return null;
  return toggleTarget(snapshot) === 'secondary' ? 'monitorGoSecondary' : 'monitorGoPrimary';
}

// The display button's move for a snapshot: "secondary" from the primary
// display, else "primary".
export function toggleTarget({ primary, current }) {
  return isSameMonitor(current, primary) ? 'secondary' : 'primary';
}

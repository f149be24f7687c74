// Portrait rotation, fullscreen and display switching. These come later;
// for now every request is accepted and does nothing.

// Turns the interface to 0, 90 or 270 degrees.
export async function setRotation(_deg) {}

// Next rotation (key R, btnRotate).
export async function cycleRotation() {}

// Refreshes btnRotate's label.
export function applyRotateLabel() {}

export async function setFullscreen(_on) {}

// Fullscreen switch (F11).
export async function toggleFullscreen() {}

// Ctrl+1, Ctrl+2 and btnMonitor.
export async function moveToPrimaryMonitor() {}
export async function moveToSecondaryMonitor() {}
export async function toggleMonitor() {}

// Refreshes btnMonitor's visibility and label.
export async function refreshMonitorButton() {}

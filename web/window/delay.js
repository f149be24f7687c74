// Resolves after `ms` milliseconds: the pauses window changes need to settle.
export const delay = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

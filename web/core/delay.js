// Resolves after `ms` milliseconds: for pauses such as the settling of window changes.
export const delay = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

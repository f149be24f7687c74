// Memory of a process and everything below it, read from /proc: used by the
// benchmarks to measure the program together with its web processes. The
// tests measure with the same function.
export { treeMemory } from '../tests/support/process-tree.js';

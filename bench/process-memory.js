// Memory of a process and everything below it, read from /proc: used by the
// benchmarks to measure the program together with its web processes.
import { readFileSync } from 'node:fs';
import { processTree } from '../tests/support/process-tree.js';

// Resident and proportional set size (KiB) of root and every process below
// it, in total and by process name.
export function treeMemory(root) {
  const total = { rss: 0, pss: 0, processes: [] };
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      total.rss += kb('Rss');
      total.pss += kb('Pss');
      total.processes.push({ name, rss: kb('Rss'), pss: kb('Pss') });
    } catch { /* ended meanwhile */ }
  }
  return total;
}

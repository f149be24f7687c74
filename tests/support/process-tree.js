// The processes below a process and their memory, read from /proc: used by
// tests and benchmarks to find and measure the program's web processes.
import { readFileSync, readdirSync } from 'node:fs';

// pid followed by every process below it.
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* ended meanwhile */ }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, ppid] of parents) if (ppid === tree[i]) tree.push(pid);
  }
  return tree;
}

// Resident, proportional and unique set size (KiB) of root and every process
// below it, in total and by process name. The unique size (pages no other
// process maps) does not change with the programs that share libraries with
// ours, as the proportional size does on a machine running other WebKit
// programs.
export function treeMemory(root) {
  const total = { rss: 0, pss: 0, uss: 0, processes: [] };
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const uss = kb('Private_Clean') + kb('Private_Dirty');
      total.rss += kb('Rss');
      total.pss += kb('Pss');
      total.uss += uss;
      total.processes.push({ name, rss: kb('Rss'), pss: kb('Pss'), uss });
    } catch { /* ended meanwhile */ }
  }
  return total;
}

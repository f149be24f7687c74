// Pure rules of the outline panel: the engine's nested outline flattened into
// rows, and the row indent. No DOM and no engine calls here.

export const INDENT_BASE_PX = 14;
export const INDENT_STEP_PX = 16;

// Left inner spacing of a row at `depth` (0 for top-level entries).
export function rowIndent(depth) {
  return INDENT_BASE_PX + INDENT_STEP_PX * depth;
}

// The engine's outline as rows in reading order: each entry before its
// children, all levels expanded. A row is {item, title, depth}; `title` is
// null when the entry has none. Walks without recursion, so a deeply nested
// (or hostile) outline cannot exhaust the stack; entries that are not
// objects are skipped.
export function flattenOutline(outline) {
  const rows = [];
  if (!Array.isArray(outline)) return rows;
  const stack = [{ items: outline, index: 0, depth: 0 }];
  while (stack.length) {
    const level = stack[stack.length - 1];
    if (level.index >= level.items.length) {
      stack.pop();
      continue;
    }
    const item = level.items[level.index++];
    if (!item || typeof item !== 'object') continue;
    const title = typeof item.title === 'string' && item.title !== '' ? item.title : null;
    rows.push({ item, title, depth: level.depth });
    if (Array.isArray(item.items) && item.items.length) {
      stack.push({ items: item.items, index: 0, depth: level.depth + 1 });
    }
  }
  return rows;
}

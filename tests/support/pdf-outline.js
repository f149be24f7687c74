// Adds a document outline (bookmarks tree) and named destinations to a PDF
// under construction, for the outline panel's tests and benchmark.
//
// An entry is {title, page?, name?, raw?, children?}: `page` points at that
// page (an explicit destination), `name` at a named destination, `raw` is
// PDF text put in the entry as it is (e.g. '/Dest [999 0 R /Fit]' or a URI
// action). `title` is written as a PDF string; undefined leaves it out.

const pdfString = (text) => `(${String(text).replace(/[\\()]/g, (c) => `\\${c}`)})`;

// Walks entries depth first, reserving an object number for each.
function reserve(entries, objects) {
  return entries.map((entry) => {
    objects.push(null);
    return { entry, num: objects.length, kids: reserve(entry.children ?? [], objects) };
  });
}

function countOf(nodes) {
  return nodes.reduce((n, node) => n + 1 + countOf(node.kids), 0);
}

function writeLevel(nodes, parent, objects, pageRefs) {
  nodes.forEach((node, i) => {
    const { entry } = node;
    const parts = [`/Parent ${parent} 0 R`];
    if (entry.title !== undefined) parts.push(`/Title ${pdfString(entry.title)}`);
    if (i > 0) parts.push(`/Prev ${nodes[i - 1].num} 0 R`);
    if (i < nodes.length - 1) parts.push(`/Next ${nodes[i + 1].num} 0 R`);
    if (node.kids.length) {
      parts.push(`/First ${node.kids[0].num} 0 R /Last ${node.kids[node.kids.length - 1].num} 0 R /Count ${countOf(node.kids)}`);
    }
    if (entry.page) parts.push(`/Dest [${pageRefs[entry.page - 1]} 0 R /XYZ 0 792 0]`);
    if (entry.name) parts.push(`/Dest ${pdfString(entry.name)}`);
    if (entry.raw) parts.push(entry.raw);
    objects[node.num - 1] = `<< ${parts.join(' ')} >>`;
    writeLevel(node.kids, node.num, objects, pageRefs);
  });
}

// Appends the outline's objects (and a name tree for `names`, {name: page})
// to `objects` (object n at index n - 1); `pageRefs` are the page objects'
// numbers. Returns the text to add to the catalog's dictionary.
export function addOutline(objects, pageRefs, entries, names = {}) {
  objects.push(null);
  const root = objects.length;
  const nodes = reserve(entries, objects);
  writeLevel(nodes, root, objects, pageRefs);
  const first = nodes.length ? ` /First ${nodes[0].num} 0 R /Last ${nodes[nodes.length - 1].num} 0 R` : '';
  objects[root - 1] = `<< /Type /Outlines${first} /Count ${countOf(nodes)} >>`;
  let extra = ` /Outlines ${root} 0 R /PageMode /UseOutlines`;
  const sorted = Object.keys(names).sort();
  if (sorted.length) {
    const pairs = sorted.map((n) => `${pdfString(n)} [${pageRefs[names[n] - 1]} 0 R /Fit]`).join(' ');
    objects.push(`<< /Names [${pairs}] >>`);
    extra += ` /Names << /Dests ${objects.length} 0 R >>`;
  }
  return extra;
}

// A nested outline of about `count` entries over `pages` pages: chapters of
// sections of subsections, for the benchmark and the long-list tests.
export function bigOutline(count, pages) {
  const chapters = [];
  let made = 0;
  let page = 1;
  const next = () => { made += 1; page = (page % pages) + 1; return page; };
  while (made < count) {
    const chapter = { title: `Chapter ${chapters.length + 1}`, page: next(), children: [] };
    chapters.push(chapter);
    for (let s = 1; s <= 4 && made < count; s += 1) {
      const section = { title: `Section ${chapters.length}.${s}`, page: next(), children: [] };
      chapter.children.push(section);
      for (let u = 1; u <= 3 && made < count; u += 1) {
        section.children.push({ title: `Subsection ${chapters.length}.${s}.${u}`, page: next() });
      }
    }
  }
  return chapters;
}

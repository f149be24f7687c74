// Small element helpers shared by every part of the page.

// The element with that id.
export const $ = (id) => document.getElementById(id);

// Adds or removes the `closed` state class.
export function setClosed(el, closed) {
  el.classList.toggle('closed', closed);
}

// Whether the element with that id is closed (a missing one counts as closed).
export const isClosedId = (id) => $(id)?.classList.contains('closed') ?? true;

// Opens or closes the element with that id, if it exists.
export function setClosedId(id, closed) {
  $(id)?.classList.toggle('closed', closed);
}

// Creates an element with optional class names and text.
export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

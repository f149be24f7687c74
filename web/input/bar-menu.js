// The top bar's menu of less used controls: opened by its button, closed by
// a choice, a click elsewhere or Escape. Its items keep their own bindings.
import { $, isClosedId, setClosedId } from '../core/dom.js';

export function setBarMenu(open) {
  setClosedId('barMenu', !open);
  $('btnBarMenu')?.setAttribute('aria-expanded', open ? 'true' : 'false');
}

export const toggleBarMenu = () => setBarMenu(isClosedId('barMenu'));

export function bindBarMenu() {
  $('btnBarMenu')?.addEventListener('click', (e) => {
    e.stopPropagation();
    toggleBarMenu();
  });
  // A choice closes the menu once its own click has been handled.
  $('barMenu')?.addEventListener('click', () => setBarMenu(false));
  document.addEventListener('click', (e) => {
    if (!isClosedId('barMenu') && !$('barMenu').contains(e.target)) setBarMenu(false);
  });
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || isClosedId('barMenu')) return;
    e.preventDefault();
    e.stopPropagation();
    setBarMenu(false);
    $('btnBarMenu')?.focus();
  }, true);
}

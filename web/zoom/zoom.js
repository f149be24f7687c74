// Part zoom and the zoom level. Part zoom shows one horizontal third of an
// upright single page as large as the stage allows, rendered anew at its
// own scale so it stays sharp (keys U, M, L and clicks on the page). The
// zoom level multiplies the fitted scale of every view by 50 % to 400 %
// (Ctrl+wheel, Ctrl+0, the zoom button) and is kept per document.
import { state } from '../core/state.js';
import { on, emit } from '../core/events.js';
import { t } from '../core/i18n.js';
import { $, el } from '../core/dom.js';
import { showToast } from '../core/feedback.js';
import { defineActions } from '../core/actions.js';
import { spreadActive } from '../view/layout.js';
import {
  setPart, clearPart, setUserZoom, cleanupPartDom, mountView, showPage, showIndicator,
} from '../view/page-view.js';
import { renderCache, invalidateRenders, makeCanvas, renderView } from '../view/render.js';
import { partKey } from '../view/render-cache.js';
import { pixelRatio, STAGE_MARGIN } from '../view/geometry.js';
import {
  PARTS, PART_ZOOM_KEY, PART_ZOOM_LETTER, WHEEL_RENDER_DELAY_MS,
  partRefusal, nextPart, clampZoom, wheelZoom, partSection, zoomPercent,
} from './zoom-rules.js';
import { drawPage } from '../view/paper-draw.js';

const pageHost = () => $('pageHost');

// Part views are numbered as they are asked for; only the latest may mount.
let partToken = 0;
// The section each part canvas shows, for those who lay things over it.
const sectionOf = new WeakMap();

// ---- part zoom

// The area a section may fill: the stage less its margin, as for the fit.
export function partStageSize() {
  const stage = $('stage');
  return {
    width: Math.max(1, stage.clientWidth - STAGE_MARGIN),
    height: Math.max(1, stage.clientHeight - STAGE_MARGIN),
  };
}

// The canvas of one third of page num, as large as the stage allows, or
// null when a re-scale or another document superseded it. Only the band of
// the page that the section shows is rasterised.
export async function renderPartSection(num, part) {
  const g = state.renderSeq;
  let canvas;
  let section;
  try {
    const page = await state.pdfDoc.getPage(num);
    const { width, height } = page.getViewport({ scale: 1 });
    const area = partStageSize();
    section = partSection({ pageWidth: width, pageHeight: height, availWidth: area.width, availHeight: area.height, part });
    const hit = renderCache.lookup(partKey(num, part, section.scale), section.scale);
    if (hit) return hit;
    const d = pixelRatio(window);
    const viewport = page.getViewport({ scale: section.scale * d });
    canvas = makeCanvas({
      width: Math.max(1, Math.floor(section.width * d)),
      height: Math.max(1, Math.floor(section.height * d)),
      cssWidth: Math.max(1, Math.floor(section.width)),
      cssHeight: Math.max(1, Math.floor(section.height)),
    });
    // The band is drawn by moving the page up by the band's top: the canvas
    // clips the rest, so no full-page scratch canvas is needed.
    const transform = [1, 0, 0, 1, 0, -section.top * viewport.height];
    await drawPage(page, canvas.getContext('2d'), viewport, transform);
    page.cleanup();
  } catch (err) {
    // A document replaced meanwhile is destroyed under the render.
    if (state.renderSeq !== g) return null;
    throw err;
  }
  if (state.renderSeq !== g) return null;
  renderCache.store(partKey(num, part, section.scale), canvas, section.scale);
  sectionOf.set(canvas, section);
  return canvas;
}

// Puts a section into the page host: the host becomes a stage-sized,
// clipping column that centres the section's frame.
export function mountPartZoom(canvas) {
  const host = pageHost();
  const area = partStageSize();
  cleanupPartDom();
  host.classList.add(`part-${state.partZoom}`);
  host.style.width = `${area.width}px`;
  host.style.height = `${area.height}px`;
  host.style.overflow = 'hidden';
  const wrap = el('div', 'part-zoom-wrap');
  wrap.style.height = canvas.style.height;
  canvas.className = 'page-layer base';
  canvas.style.position = 'relative';
  canvas.style.transform = '';
  canvas.style.transformOrigin = '';
  wrap.append(canvas);
  host.replaceChildren(wrap);
}

// Mounts the full view again: the canvas kept when the part was entered,
// else the one in the host, else a fresh render of the current view.
async function restoreFullView(token) {
  const kept = state.partZoomBaseCanvas;
  clearPart();
  cleanupPartDom();
  let canvas = kept ?? pageHost().querySelector('canvas.page-layer.base');
  if (!canvas) {
    canvas = await renderView(state.currentPage);
    if (!canvas || token !== partToken || state.partZoom) return;
  }
  mountView(canvas);
  canvas.style.position = '';
  canvas.style.transformOrigin = '';
  emit('view-shown', { page: state.currentPage });
}

// Brings the page host in line with the part state: the active part's
// section, or the full view when no part is active.
export async function applyPartZoomView() {
  const token = ++partToken;
  const part = state.partZoom;
  if (!part) {
    await restoreFullView(token);
    return;
  }
  // Entered from the full view: keep its canvas for the way back. The
  // section stays on screen until the next one is ready.
  const full = pageHost().querySelector(':scope > canvas.page-layer.base');
  if (full && !state.partZoomBaseCanvas) setPart(part, full);
  const num = state.currentPage;
  const canvas = await renderPartSection(num, part);
  if (!canvas || token !== partToken || state.partZoom !== part || state.currentPage !== num || state.animating) return;
  mountPartZoom(canvas);
  const section = sectionOf.get(canvas);
  if (section) emit('part-shown', { page: num, scale: section.scale, top: section.top });
}

// The part request of U, M, L and page clicks: shows that third of the
// page, or the full page again when that third is already shown.
export async function togglePartZoom(part) {
  if (!state.pdfDoc || state.animating || !PARTS.includes(part)) return;
  const refusal = partRefusal({ rotation: state.rotation, spread: spreadActive() });
  if (refusal) {
    showToast(t(refusal));
    return;
  }
  const next = nextPart(state.partZoom, part);
  setPart(next, state.partZoomBaseCanvas);
  await applyPartZoomView();
  if (next) showToast(t('partZoomToast', { part: t(PART_ZOOM_KEY[next]), key: PART_ZOOM_LETTER[next] }));
  else showToast(t('restoredFullPage'));
}

// Ends part zoom; `silent` leaves out the toast (Escape).
export async function clearPartZoom(silent) {
  if (!state.pdfDoc || state.partZoom == null || state.animating) return;
  setPart(null, state.partZoomBaseCanvas);
  await applyPartZoomView();
  if (!silent) showToast(t('restoredFullPage'));
}

// Shows `part` again after the view was fitted anew, where parts are allowed.
async function reapplyPart(part) {
  if (!state.pdfDoc || partRefusal({ rotation: state.rotation, spread: spreadActive() })) return;
  setPart(part, null);
  await applyPartZoomView();
}

// Whether a part is shown.
export function partZoomActive() {
  return state.partZoom != null;
}

// ---- the zoom level

let wheelTimer = null;

function cancelWheelRender() {
  clearTimeout(wheelTimer);
  wheelTimer = null;
}

// Sets the zoom level (0.5 to 4) and shows the current page again at it.
export async function setZoom(z) {
  if (!state.pdfDoc || state.animating || !Number.isFinite(z)) return;
  cancelWheelRender();
  clearPart();
  setUserZoom(clampZoom(z));
  invalidateRenders();
  await showPage(state.currentPage);
}

// One Ctrl+wheel step: the label follows at once, the view is rendered
// once, 160 ms after the last step of a burst.
export function wheelZoomStep(deltaY) {
  if (!state.pdfDoc) return;
  const zoom = wheelZoom(state.userZoom, Number(deltaY) || 0);
  // A step at a limit changes nothing: no render unless one is pending.
  if (zoom !== state.userZoom || wheelTimer !== null) {
    cancelWheelRender();
    setUserZoom(zoom);
    wheelTimer = setTimeout(() => {
      wheelTimer = null;
      setZoom(state.userZoom).catch((err) => console.error('wheel zoom failed', err));
    }, WHEEL_RENDER_DELAY_MS);
  }
  showIndicator();
}

// Refreshes the zoom button's label.
export function updateZoomLabel() {
  const btn = $('btnZoomReset');
  if (btn) btn.textContent = t('zoomLabel', { pct: zoomPercent(state.userZoom) });
}

export function installZoom() {
  on('locale-changed', updateZoomLabel);
  on('zoom-changed', updateZoomLabel);
  on('layout-changed', ({ part }) => (part ? reapplyPart(part) : undefined));
  defineActions({
    setZoom: (z) => setZoom(z),
    resetZoom: () => setZoom(1),
    wheelZoom: (deltaY) => wheelZoomStep(deltaY),
    togglePartZoom: (part) => togglePartZoom(part),
    clearPartZoomSilently: () => clearPartZoom(true),
  });
}

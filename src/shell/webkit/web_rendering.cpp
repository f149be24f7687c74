#include "shell/webkit/web_rendering.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include "shell/webkit/web_context.h"

namespace driftleaf::shell {

namespace {

constexpr const char* kRenderNodeDir = "/dev/dri";
constexpr const char* kRenderNodePrefix = "renderD";

// Whether the kernel offers a GPU render node (a DRM device WebKit could
// composite on in hardware).
bool has_gpu_render_node() {
  g_autoptr(GDir) dir = g_dir_open(kRenderNodeDir, 0, nullptr);
  if (!dir) return false;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, kRenderNodePrefix)) return true;
  }
  return false;
}

}  // namespace

void tune_web_rendering() {
  // Set before any web view or web process exists, which read it; a value
  // the user set is kept.
  if (!has_gpu_render_node()) g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  webkit_web_context_set_cache_model(reader_web_context(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

}  // namespace driftleaf::shell

// The host's extension in the web process. It gives the reader's own page, in
// the main frame only, the two functions its bridge script builds on:
//   __DRIFTLEAF_POST__(callJson) -> Promise of the host's JSON result
//   __DRIFTLEAF_READ__(argsJson[, target]) -> Promise of read_pdf_chunk's bytes
//     (a new ArrayBuffer), or of the count read into the ArrayBuffer `target`
// Frames, other pages and other worlds get nothing, so nothing else can reach
// the host. The extension never opens a file itself: the host hands over open
// descriptors.
#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

#include "lib/app_config.h"
#include "shell/web_extension/host_calls.h"
#include "shell/web_extension/page_binding.h"
#include "shell/web_extension/pdf_reads.h"

namespace {

using driftleaf::web_extension::PageBinding;

constexpr const char* kPostName = "__DRIFTLEAF_POST__";
constexpr const char* kReadName = "__DRIFTLEAF_READ__";

// The app scheme, or the development server's page.
bool is_reader_page(const char* uri) {
  if (!uri) return false;
  const std::string dev_page = "http://" + std::string(driftleaf::config::kDevServerHost) + ":" +
                               std::to_string(driftleaf::config::kDevServerPort) +
                               std::string(driftleaf::config::kDevServerPath) + "/";
  return g_str_has_prefix(uri, "driftleaf://localhost/") || g_str_has_prefix(uri, dev_page.c_str());
}

void define(JSCContext* context, const char* name, JSCValue* function) {
  g_autoptr(JSCValue) global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, name, JSC_VALUE_PROPERTY_CONFIGURABLE, function);
  g_object_unref(function);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame) || !is_reader_page(webkit_frame_get_uri(frame))) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto binding = std::make_shared<PageBinding>(page, context);
  define(context, kPostName, driftleaf::web_extension::new_post_function(binding));
  define(context, kReadName, driftleaf::web_extension::new_read_function(binding));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}

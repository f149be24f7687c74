// Web-process side of the bridge: gives the reader's page a direct reader for
// read_pdf_chunk, so byte results reach the page as an ArrayBuffer without
// crossing process boundaries (the fetch route costs a copy per 8 KiB piece).
// Same checks and error texts as the host's dispatcher: it is the same code.
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "lib/app_config.h"
#include "lib/dispatcher.h"
#include "lib/launch_pdf.h"

namespace {

constexpr const char* kReaderName = "__DRIFTLEAF_READ_CHUNK__";

// Only the reader's own page gets the function: the app scheme, or the
// development server's page.
bool is_reader_page(const char* uri) {
  if (!uri) return false;
  const std::string dev_page = "http://" + std::string(driftleaf::config::kDevServerHost) + ":" +
                               std::to_string(driftleaf::config::kDevServerPort) +
                               std::string(driftleaf::config::kDevServerPath) + "/";
  return g_str_has_prefix(uri, "driftleaf://localhost/") || g_str_has_prefix(uri, dev_page.c_str());
}

// argsJson: the call's JSON arguments {path, offset, len}. Returns an
// ArrayBuffer, or throws the error text.
JSCValue* read_chunk(const char* args_json) {
  JSCContext* context = jsc_context_get_current();
  static driftleaf::LaunchPdf unused_launch_pdf;  // read_pdf_chunk never touches it
  driftleaf::Dispatcher dispatcher(unused_launch_pdf);
  auto result = dispatcher.call("read_pdf_chunk", args_json ? args_json : "");
  if (auto* bytes = std::get_if<driftleaf::BytesReply>(&result)) {
    // JavaScriptCore only accepts buffers it allocated itself (its gigacage),
    // so the bytes are copied into a new ArrayBuffer once.
    g_autoptr(JSCValue) constructor = jsc_context_get_value(context, "ArrayBuffer");
    JSCValue* buffer = jsc_value_constructor_call(constructor, G_TYPE_DOUBLE,
                                                  static_cast<double>(bytes->bytes.size()), G_TYPE_NONE);
    gsize size = 0;
    void* data = buffer ? jsc_value_array_buffer_get_data(buffer, &size) : nullptr;
    if (data && size == bytes->bytes.size()) {
      std::memcpy(data, bytes->bytes.data(), size);
      return buffer;
    }
    if (buffer) g_object_unref(buffer);
    jsc_context_throw(context, "out of memory for the chunk");
    return jsc_value_new_undefined(context);
  }
  const std::string text = std::holds_alternative<driftleaf::Failure>(result)
                               ? std::get<driftleaf::Failure>(result).text
                               : std::string("read_pdf_chunk gave no bytes");
  jsc_context_throw(context, text.c_str());
  return jsc_value_new_undefined(context);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame) || !is_reader_page(webkit_frame_get_uri(frame))) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  g_autoptr(JSCValue) function = jsc_value_new_function(context, kReaderName, G_CALLBACK(read_chunk), nullptr,
                                                        nullptr, JSC_TYPE_VALUE, 1, G_TYPE_STRING);
  g_autoptr(JSCValue) global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, kReaderName, JSC_VALUE_PROPERTY_CONFIGURABLE, function);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}

#include "shell/bridge/bridge.h"

#include <memory>
#include <vector>

#include "lib/bridge_messages.h"
#include "shell/bridge/call_reply.h"
#include "shell/bridge/pdf_read_handover.h"
#include "shell/context/page_origin.h"

namespace driftleaf::shell {

namespace {

namespace msg = bridge_messages;

constexpr const char* kBridgeScriptResource = "/com/tamsel/app/shell/bridge.js";

bool has_type(GVariant* value, const char* type) {
  return value && g_variant_is_of_type(value, G_VARIANT_TYPE(type));
}

// Messages from the page's process: host calls and reads. The extension sends
// them only from the reader's page in the main frame; the host checks again
// that the view shows that page.
struct PageLink {
  HostContext* host;
  CallRouter route;
};

gboolean on_page_message(WebKitWebView* view, WebKitUserMessage* message, gpointer user_data) {
  auto& link = *static_cast<PageLink*>(user_data);
  auto& host = *link.host;
  auto reply = std::make_shared<CallReply>(message);
  if (!main_frame_may_show(host, webkit_web_view_get_uri(view))) {
    reply->reject("host calls are answered only for the reader's page");
    return TRUE;
  }
  const std::string_view name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  if (name == msg::kCall && has_type(params, "s")) {
    link.route(host, g_variant_get_string(params, nullptr), reply);
  } else if (name == msg::kRead && has_type(params, "s")) {
    hand_over_pdf_read(g_variant_get_string(params, nullptr), reply);
  } else {
    reply->reject("unknown message from the page: " + std::string(name));
  }
  return TRUE;  // answered now or later through `reply`
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  if (event == WEBKIT_LOAD_STARTED) host.page_committed = false;
  if (event == WEBKIT_LOAD_COMMITTED) host.page_committed = true;
}

void on_emitted(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<EmitDone> done(static_cast<EmitDone*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value || !jsc_value_is_number(value)) {
    (*done)(std::nullopt);
    return;
  }
  (*done)(jsc_value_to_int32(value));
}

// Emits an event that must reach the page; holds it when no listener took it.
void deliver(HostContext& host, const std::string& name, std::string payload_json) {
  emit_host_event(host, name, payload_json,
                  [&host, name, payload_json](std::optional<int> listeners) {
                    if (!listeners || *listeners == 0) host.held_events.hold(name, payload_json);
                  });
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager) {
  g_autoptr(GBytes) script_bytes =
      g_resources_lookup_data(kBridgeScriptResource, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  gsize size = 0;
  const char* data = script_bytes ? static_cast<const char*>(g_bytes_get_data(script_bytes, &size)) : "";
  std::string source(data, size);

  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
}

void connect_page(WebKitWebView* view, HostContext& host, CallRouter route) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &host);
  // Lives as long as the view: the window and its view last the whole run.
  g_signal_connect_data(view, "user-message-received", G_CALLBACK(on_page_message),
                        new PageLink{&host, route},
                        [](gpointer data, GClosure*) { delete static_cast<PageLink*>(data); },
                        GConnectFlags(0));
}

void emit_host_event(HostContext& host, std::string_view name, const std::string& payload_json,
                     EmitDone done) {
  // Until the page's document has committed there is no bridge to hear it,
  // and WebKit drops a script sent meanwhile without ever answering it.
  if (!host.web_view || !host.page_committed) {
    if (done) done(std::nullopt);
    return;
  }
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "name", "s", std::string(name).c_str());
  g_variant_dict_insert(&args, "payload", "s", payload_json.c_str());
  // The emitter is missing while a page loads: that counts as no listener.
  // It runs in the main frame only, so only the reader's own page hears it;
  // a promise it returns is awaited before `done` runs.
  webkit_web_view_call_async_javascript_function(
      host.web_view, "const emit = window.__DRIFTLEAF_EMIT__; return emit ? emit(name, payload) : 0;",
      -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr, done ? on_emitted : nullptr,
      done ? new EmitDone(std::move(done)) : nullptr);
}

void send_host_event(HostContext& host, std::string_view name, std::string payload_json) {
  if (!HeldEvents::must_reach_page(name)) {
    emit_host_event(host, name, payload_json);
    return;
  }
  // Behind events already held, so the page gets them in the order they came.
  if (host.held_events.holds(name)) {
    host.held_events.hold(name, std::move(payload_json));
    return;
  }
  deliver(host, std::string(name), std::move(payload_json));
}

void deliver_held_events(HostContext& host, std::string_view name) {
  // Each is emitted again in the main frame; whatever its listeners do not
  // take is held again. So a notice that came too early, or from anywhere but
  // the page's own bridge, can neither lose an event nor deliver it elsewhere.
  for (auto& payload : host.held_events.release(name)) deliver(host, std::string(name), std::move(payload));
}

}  // namespace driftleaf::shell

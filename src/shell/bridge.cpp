/*
 * Connects the page's script to the host in both directions. Installing adds the bridge script and
 * a message handler to the content manager; each text message is then passed to dispatch_call with
 * a reply object, and anything else is rejected at once. Host events go the other way as an
 * asynchronous script call, with no result collected.
 */
#include "shell/bridge.h"

#include <memory>

#include "shell/bridge_commands.h"
#include "shell/call_reply.h"

namespace driftleaf::shell {

namespace {

constexpr const char* kBridgeScriptResource = "/com/tamsel/app/shell/bridge.js";

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  // Shared ownership lets a command keep the reply and answer after this handler has returned.
  auto call = std::make_shared<CallReply>(reply, jsc_value_get_context(message));
  if (!jsc_value_is_string(message)) {
    call->reject("host call must be a JSON text");
    return TRUE;
  }
  g_autofree char* text = jsc_value_to_string(message);
  dispatch_call(host, text ? text : "", call);
  return TRUE;  // answered now or later through `call`
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager, HostContext& host) {
  g_autoptr(GBytes) script_bytes =
      g_resources_lookup_data(kBridgeScriptResource, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  gsize size = 0;
  // Without the resource, size stays 0 and an empty script is installed.
  const char* data = script_bytes ? static_cast<const char*>(g_bytes_get_data(script_bytes, &size)) : "";
  std::string source(data, size);

  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);

  // Connected before the handler is registered, so no message can arrive while nobody listens.
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_bridge_message), &host);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler,
                                                                         nullptr);
}

void emit_host_event(HostContext& host, std::string_view name, const std::string& payload_json) {
  if (!host.web_view) return;
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  // Name and payload travel as script arguments, not pasted into the source, so quotes in the JSON
  // need no escaping. The payload arrives as a string, still to be parsed.
  g_variant_dict_insert(&args, "name", "s", std::string(name).c_str());
  g_variant_dict_insert(&args, "payload", "s", payload_json.c_str());
  // The emitter may be missing while a page loads; the event is then missed,
  // which is the contract for listeners that have not subscribed yet.
  webkit_web_view_call_async_javascript_function(
      host.web_view, "const emit = window.__DRIFTLEAF_EMIT__; return emit ? emit(name, payload) : 0;",
      -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace driftleaf::shell

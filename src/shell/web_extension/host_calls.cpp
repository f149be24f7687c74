/*
 * Carries a page's call to the host and brings the answer back to its promise. send_to_host makes
 * a deferred, wraps it in a Settlement and passes a PendingReply through WebKit as the callback's
 * data. on_host_reply takes that record back, turns a failed send or a kCallError into a
 * rejection, and gives other replies to the ReplyHandler. The handler then owns the Settlement,
 * and dropping it unsettled rejects the promise.
 */
#include "shell/web_extension/host_calls.h"

#include <string>
#include <string_view>

#include "lib/bridge_messages.h"

namespace driftleaf::web_extension {

namespace msg = bridge_messages;

namespace {

// One message in flight. It owns a reference on `carried`, and its share of the binding keeps the
// context alive until the reply, even if the page's function is collected first.
struct PendingReply {
  std::shared_ptr<PageBinding> binding;
  std::unique_ptr<Settlement> settlement;
  ReplyHandler on_reply;
  JSCValue* carried;

  ~PendingReply() { g_clear_object(&carried); }
};

void on_host_reply(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes the record back first, so each return below frees it.
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    pending->settlement->reject(std::string("host call failed: ") + (error ? error->message : "no reply"));
    return;
  }
  const std::string_view name = webkit_user_message_get_name(reply);
  GVariant* params = webkit_user_message_get_parameters(reply);
  if (name == msg::kCallError) {
    const bool text = params && g_variant_is_of_type(params, G_VARIANT_TYPE_STRING);
    pending->settlement->reject(text ? g_variant_get_string(params, nullptr) : "host call failed");
    return;
  }
  // The reply's name is unchecked here beyond kCallError, so a handler must itself test the name
  // and the parameter type it expects.
  pending->on_reply(reply, std::move(pending->settlement), pending->binding, pending->carried);
}

// A call's result: the JSON text of kCallOk as a value of the page.
void answer_call(WebKitUserMessage* reply, std::unique_ptr<Settlement> settlement,
                 const std::shared_ptr<PageBinding>&, JSCValue*) {
  GVariant* params = webkit_user_message_get_parameters(reply);
  if (std::string_view(webkit_user_message_get_name(reply)) != msg::kCallOk || !params ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE_STRING)) {
    settlement->reject("malformed host reply");
    return;
  }
  JSCContext* context = settlement->context();
  g_autoptr(JSCValue) value = jsc_value_new_from_json(context, g_variant_get_string(params, nullptr));
  const bool thrown = jsc_context_get_exception(context) != nullptr;  // not ours to free
  // Left in place, the exception would be taken for a failure of a later call that checks this
  // context.
  if (thrown) jsc_context_clear_exception(context);
  if (thrown || !value) {
    settlement->reject("host produced malformed JSON");
    return;
  }
  settlement->resolve(value);
}

JSCValue* post(const char* call_json, gpointer data) {
  const auto& binding = *static_cast<std::shared_ptr<PageBinding>*>(data);
  return send_to_host(binding, webkit_user_message_new(msg::kCall, text_parameter(call_json)),
                      answer_call);
}

}  // namespace

GVariant* text_parameter(const char* text) {
  // Null becomes an empty text.
  g_autofree char* valid = g_utf8_make_valid(text ? text : "", -1);
  return g_variant_new_string(valid);
}

JSCValue* send_to_host(const std::shared_ptr<PageBinding>& binding, WebKitUserMessage* message,
                       ReplyHandler on_reply, JSCValue* carried) {
  JSCContext* context = binding->context();
  g_autoptr(JSCValue) deferred = binding->new_deferred();
  JSCValue* promise = jsc_value_object_get_property(deferred, "promise");
  // The Settlement takes its own references to the two functions, so `deferred` may go when this
  // function returns.
  std::unique_ptr<PendingReply> pending(new PendingReply{
      binding, std::make_unique<Settlement>(context, deferred), on_reply,
      carried ? static_cast<JSCValue*>(g_object_ref(carried)) : nullptr});
  if (!binding->page()) {
    // The message arrives floating and sending would have taken it over; here, sinking and then
    // dropping the reference frees it.
    g_object_ref_sink(message);
    g_object_unref(message);
    pending->settlement->reject("the page is gone");
    return promise;
  }
  // From here on_host_reply owns the record.
  webkit_web_page_send_message_to_view(binding->page(), message, nullptr, on_host_reply, pending.release());
  return promise;
}

JSCValue* new_post_function(const std::shared_ptr<PageBinding>& binding) {
  // The function owns a heap copy of the shared pointer, deleted when the function is destroyed.
  return jsc_value_new_function(
      binding->context(), "post", G_CALLBACK(post), new std::shared_ptr<PageBinding>(binding),
      [](gpointer data) { delete static_cast<std::shared_ptr<PageBinding>*>(data); }, JSC_TYPE_VALUE, 1,
      G_TYPE_STRING);
}

}  // namespace driftleaf::web_extension

#include "shell/bridge/call_reply.h"

#include "lib/bridge_messages.h"

namespace driftleaf::shell {

namespace msg = bridge_messages;

CallReply::CallReply(WebKitUserMessage* message)
    : message_(static_cast<WebKitUserMessage*>(g_object_ref(message))) {}

CallReply::~CallReply() {
  if (message_) reject("host call dropped");
}

void CallReply::answer(WebKitUserMessage* reply) {
  if (!message_) {
    g_object_ref_sink(reply);
    g_object_unref(reply);
    return;
  }
  webkit_user_message_send_reply(message_, reply);
  g_object_unref(message_);
  message_ = nullptr;
}

namespace {

// GVariant strings must be UTF-8: text in another encoding (an OS message) is
// passed on with its bad bytes replaced.
GVariant* text_variant(std::string_view text) {
  g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  return g_variant_new_string(valid);
}

}  // namespace

void CallReply::resolve_json(std::string_view json) {
  answer(webkit_user_message_new(msg::kCallOk, text_variant(json.empty() ? std::string_view("null") : json)));
}

void CallReply::reject(std::string_view text) {
  answer(webkit_user_message_new(msg::kCallError, text_variant(text)));
}

}  // namespace driftleaf::shell

/*
 * Wraps each outcome in an object, {"ok": value} or {"err": text}, so that the page can tell them
 * apart. Both paths end in answer, which sends the first value and ignores later ones by clearing
 * reply_.
 */
#include "shell/call_reply.h"

#include <nlohmann/json.hpp>

namespace driftleaf::shell {

CallReply::CallReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(static_cast<JSCContext*>(g_object_ref(context))) {}

CallReply::~CallReply() {
  // Must precede the unref below, because reject builds its value in context_.
  if (reply_) reject("host call dropped");
  g_object_unref(context_);
}

void CallReply::answer(JSCValue* value) {
  if (!reply_) return;
  webkit_script_message_reply_return_value(reply_, value);
  webkit_script_message_reply_unref(reply_);
  reply_ = nullptr;
}

void CallReply::resolve_json(std::string_view json) {
  // The JSON is spliced in as it stands: "5" gives {"ok":5}, and empty text gives {"ok":null}.
  std::string envelope = "{\"ok\":";
  envelope.append(json.empty() ? std::string_view("null") : json).append("}");
  g_autoptr(JSCValue) value = jsc_value_new_from_json(context_, envelope.c_str());
  if (!value || jsc_value_is_undefined(value)) {
    reject("host produced malformed JSON");
    return;
  }
  answer(value);
}

void CallReply::reject(std::string_view text) {
  nlohmann::json envelope = {{"err", std::string(text)}};
  // Invalid UTF-8 is replaced, where dump's default would throw.
  const std::string dumped = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  g_autoptr(JSCValue) value = jsc_value_new_from_json(context_, dumped.c_str());
  answer(value);
}

}  // namespace driftleaf::shell

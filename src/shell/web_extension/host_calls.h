// The page's host calls: sends each to the host as a message and answers the
// page's promise with the host's reply.
#pragma once

#include <memory>

#include "shell/web_extension/page_binding.h"

namespace driftleaf::web_extension {

// post(callJson) -> Promise: resolves with the call's JSON result, rejects
// with the host's error text.
JSCValue* new_post_function(const std::shared_ptr<PageBinding>& binding);

// A text of the page as a message parameter (bad UTF-8 replaced: GVariant
// takes only valid UTF-8).
GVariant* text_parameter(const char* text);

// Sends `message` to the host for `binding`'s page and returns the page's
// promise of the answer; `on_reply` turns the host's reply (never null) into
// that answer, given `carried` (a value of the page kept alive meanwhile, or
// null) too.
using ReplyHandler = void (*)(WebKitUserMessage* reply, std::unique_ptr<Settlement> settlement,
                              const std::shared_ptr<PageBinding>& binding, JSCValue* carried);
JSCValue* send_to_host(const std::shared_ptr<PageBinding>& binding, WebKitUserMessage* message,
                       ReplyHandler on_reply, JSCValue* carried = nullptr);

}  // namespace driftleaf::web_extension

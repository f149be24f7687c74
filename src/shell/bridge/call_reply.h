// One pending host call from the page. Exactly one answer reaches the page:
// a reply that is dropped unanswered (a handler bug, the view going away
// mid-call) rejects with "host call dropped" rather than leaving the page's
// promise pending.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

namespace driftleaf::shell {

class CallReply {
 public:
  // `message`: the page's call, answered through its reply.
  explicit CallReply(WebKitUserMessage* message);
  CallReply(const CallReply&) = delete;
  CallReply& operator=(const CallReply&) = delete;
  ~CallReply();

  void resolve_json(std::string_view json);  // a JSON text: value, "null", ...
  void reject(std::string_view text);
  // Any other reply (a granted read); the message's floating parameters are sunk.
  void answer(WebKitUserMessage* reply);
  bool answered() const { return message_ == nullptr; }

 private:
  WebKitUserMessage* message_;
};

using CallReplyPtr = std::shared_ptr<CallReply>;

}  // namespace driftleaf::shell

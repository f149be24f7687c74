// What the extension's functions in one reader page need: the page to send
// messages from (gone with the page), and the page's own Promise (for every
// answer) and ArrayBuffer (for a read into a buffer of its own), taken when
// the window object is cleared, before any script of the page runs, so a
// script cannot put its own in their place. A target buffer the page passes
// to a read is its own, and is checked to be an ArrayBuffer.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

namespace driftleaf::web_extension {

class PageBinding {
 public:
  PageBinding(WebKitWebPage* page, JSCContext* context);
  PageBinding(const PageBinding&) = delete;
  PageBinding& operator=(const PageBinding&) = delete;
  ~PageBinding();

  WebKitWebPage* page() const { return page_; }  // null once the page is gone
  JSCContext* context() const { return context_; }
  JSCValue* array_buffer_constructor() const { return array_buffer_; }
  // {promise, resolve, reject}: a new pending promise.
  JSCValue* new_deferred() const;

 private:
  WebKitWebPage* page_;
  JSCContext* context_;
  JSCValue* deferred_factory_;
  JSCValue* array_buffer_;
};

// Settles one promise of the page exactly once; dropping it unsettled rejects
// with "host call dropped", so no promise of the page is left pending.
class Settlement {
 public:
  // `deferred`: a value from PageBinding::new_deferred().
  Settlement(JSCContext* context, JSCValue* deferred);
  Settlement(const Settlement&) = delete;
  Settlement& operator=(const Settlement&) = delete;
  ~Settlement();

  JSCContext* context() const { return context_; }
  void resolve(JSCValue* value);
  void reject(const std::string& text);

 private:
  void settle(JSCValue*& chosen, JSCValue* value);
  JSCContext* context_;
  JSCValue* resolve_;
  JSCValue* reject_;
};

}  // namespace driftleaf::web_extension

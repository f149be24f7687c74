/*
 * Keeps what host calls need from one page and settles their promises. The constructor evaluates a
 * factory script, new_deferred calls it for a fresh promise with its two functions, and a
 * Settlement holds those functions until one has been called. A non-null resolve_ marks a promise
 * as still unsettled.
 */
#include "shell/web_extension/page_binding.h"

namespace driftleaf::web_extension {

namespace {

// A Promise executor runs synchronously, so both functions are set before the object is returned.
constexpr const char* kDeferredFactory =
    "(() => { const P = Promise; return () => { let resolve, reject;"
    " const promise = new P((y, n) => { resolve = y; reject = n; }); return { promise, resolve, reject }; }; })()";

JSCValue* property(JSCValue* object, const char* name) { return jsc_value_object_get_property(object, name); }

}  // namespace

PageBinding::PageBinding(WebKitWebPage* page, JSCContext* context)
    : page_(page),
      context_(static_cast<JSCContext*>(g_object_ref(context))),
      deferred_factory_(jsc_context_evaluate(context, kDeferredFactory, -1)),
      array_buffer_(jsc_context_get_value(context, "ArrayBuffer")) {
  g_object_add_weak_pointer(G_OBJECT(page_), reinterpret_cast<gpointer*>(&page_));
}

PageBinding::~PageBinding() {
  // Without this, GLib would later write null into the freed binding when the page goes.
  if (page_) g_object_remove_weak_pointer(G_OBJECT(page_), reinterpret_cast<gpointer*>(&page_));
  g_clear_object(&deferred_factory_);
  g_clear_object(&array_buffer_);
  g_object_unref(context_);
}

JSCValue* PageBinding::new_deferred() const {
  return jsc_value_function_call(deferred_factory_, G_TYPE_NONE);
}

Settlement::Settlement(JSCContext* context, JSCValue* deferred)
    : context_(static_cast<JSCContext*>(g_object_ref(context))),
      resolve_(property(deferred, "resolve")),
      reject_(property(deferred, "reject")) {}

Settlement::~Settlement() {
  if (resolve_) reject("host call dropped");
  g_clear_object(&resolve_);
  g_clear_object(&reject_);
  g_object_unref(context_);
}

// `chosen` refers to resolve_ or reject_ itself. Both are cleared after the call, so a later
// settle, including the destructor's rejection, does nothing.
void Settlement::settle(JSCValue*& chosen, JSCValue* value) {
  if (!resolve_) return;
  g_autoptr(JSCValue) ignored = jsc_value_function_call(chosen, JSC_TYPE_VALUE, value, G_TYPE_NONE);
  g_clear_object(&resolve_);
  g_clear_object(&reject_);
}

void Settlement::resolve(JSCValue* value) { settle(resolve_, value); }

void Settlement::reject(const std::string& text) {
  g_autoptr(JSCValue) reason = jsc_value_new_string(context_, text.c_str());
  settle(reject_, reason);
}

}  // namespace driftleaf::web_extension

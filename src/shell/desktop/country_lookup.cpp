#include "shell/desktop/country_lookup.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

namespace driftleaf::shell {

namespace {

constexpr const char* kTraceUrl = "https://www.cloudflare.com/cdn-cgi/trace";
// The whole exchange, answer included, so a stalled one cannot hold up start-up.
constexpr guint kLimitMs = 2500;
// A trace answer is a few hundred bytes; anything longer is no trace.
constexpr gsize kMaxAnswer = 64 * 1024;

struct Lookup {
  CallReplyPtr reply;
  GCancellable* cancellable = g_cancellable_new();
  GSource* limit = g_timeout_source_new(kLimitMs);

  ~Lookup() {
    g_source_destroy(limit);
    g_source_unref(limit);
    g_object_unref(cancellable);
  }
};

// One session for the process, without cookies or a cache of its own.
SoupSession* session() {
  static SoupSession* shared = soup_session_new();
  return shared;
}

gboolean on_limit(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GBytes) body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
  gsize size = 0;
  const char* text = body ? static_cast<const char*>(g_bytes_get_data(body, &size)) : nullptr;
  if (!body || size > kMaxAnswer) {
    // No answer is an answer: the page then falls back to English.
    g_debug("country lookup: %s", error ? error->message : "answer too long");
    lookup->reply->resolve_json("null");
    return;
  }
  g_autofree char* valid = g_utf8_make_valid(text ? text : "", static_cast<gssize>(size));
  lookup->reply->resolve_json(nlohmann::json(std::string(valid)).dump());
}

}  // namespace

void country_trace(HostContext&, const nlohmann::json&, const CallReplyPtr& reply) {
  auto lookup = std::make_unique<Lookup>();
  lookup->reply = reply;
  g_autoptr(SoupMessage) message = soup_message_new(SOUP_METHOD_GET, kTraceUrl);
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  g_source_set_callback(lookup->limit, on_limit, g_object_ref(lookup->cancellable), g_object_unref);
  g_source_attach(lookup->limit, nullptr);
  GCancellable* cancellable = lookup->cancellable;
  soup_session_send_and_read_async(session(), message, G_PRIORITY_DEFAULT, cancellable, on_answer,
                                   lookup.release());
}

}  // namespace driftleaf::shell

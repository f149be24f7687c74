#include "shell/desktop/url_opener.h"

#include "lib/opener.h"
#include "shell/bridge/bridge.h"

namespace driftleaf::shell {

namespace {

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  g_autofree char* uri = static_cast<char*>(data);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    // Nothing to show: the host never shows messages; the log is for the user's terminal.
    g_warning("could not open %s: %s", uri, error->message);
  }
}

// The host lives as long as the program, so the callback may hold it.
void on_mail_launched(GObject*, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<HostContext*>(data);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    g_warning("could not open a mail link: %s", error->message);
    emit_host_event(host, "mail-failed", "null");
  }
}

// A new launch context on the window's display (the caller owns it), or null.
GAppLaunchContext* launch_context_for(GtkWindow* parent) {
  if (!parent) return nullptr;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(parent));
  return G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
}

}  // namespace

void launch_default_handler(GtkWindow* parent, const std::string& uri) {
  g_autoptr(GAppLaunchContext) launch_context = launch_context_for(parent);
  g_app_info_launch_default_for_uri_async(uri.c_str(), launch_context, nullptr, on_launched,
                                          g_strdup(uri.c_str()));
}

void launch_mail_handler(HostContext& host, const std::string& uri) {
  g_autoptr(GAppLaunchContext) launch_context = launch_context_for(host.window);
  g_app_info_launch_default_for_uri_async(uri.c_str(), launch_context, nullptr, on_mail_launched, &host);
}

namespace {

// Opens the URL in the desktop's handler when the rule admits it; the reply says which.
void open_if_allowed(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply,
                     bool (*allowed)(std::string_view)) {
  const std::string& url = args["url"].get_ref<const std::string&>();
  if (!allowed(url)) {
    reply->reject(opener_refusal_text(url));
    return;
  }
  launch_default_handler(host.window, url);
  reply->resolve_json("null");
}

}  // namespace

void open_url(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  open_if_allowed(host, args, reply, opener_allows);
}

void open_document_link(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  open_if_allowed(host, args, reply, document_link_allowed);
}

}  // namespace driftleaf::shell

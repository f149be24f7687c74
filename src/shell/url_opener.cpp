/*
 * Hands URLs to the desktop's default application without waiting for the launch. open_url rejects
 * what opener_allows turns down before anything is started, and otherwise resolves at once, so a
 * launch that fails later reaches only the log, through on_launched.
 */
#include "shell/url_opener.h"

#include "lib/opener.h"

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

}  // namespace

void launch_default_handler(GtkWindow* parent, const std::string& uri) {
  g_autoptr(GAppLaunchContext) launch_context = nullptr;
  if (parent) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(parent));
    launch_context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
  }
  // The launch finishes after this function has returned, so on_launched gets its own copy of the
  // URI and frees it.
  g_app_info_launch_default_for_uri_async(uri.c_str(), launch_context, nullptr, on_launched,
                                          g_strdup(uri.c_str()));
}

void open_url(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  const std::string& url = args["url"].get_ref<const std::string&>();
  if (!opener_allows(url)) {
    reply->reject(opener_refusal_text(url));
    return;
  }
  launch_default_handler(host.window, url);
  reply->resolve_json("null");
}

}  // namespace driftleaf::shell

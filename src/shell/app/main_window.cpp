/*
 * Builds the reader's window around a single web view and starts loading the page into it. The
 * shared web context is set up first, once, and the view is then created on it with the bridge
 * script and settings already in place. Page handlers, the drop target and the input and close
 * holds are connected before the load begins, so they see it from its start. The window and view
 * are published in the host context, which the signal handlers and event senders use; both fields
 * turn null when the widgets go away.
 */
#include "shell/app/main_window.h"

#include <nlohmann/json.hpp>

#include <string>

#include "lib/app_config.h"
#include "shell/app/automation.h"
#include "shell/bridge/bridge.h"
#include "shell/commands/command_table.h"
#include "shell/desktop/navigation_policy.h"
#include "shell/first_view/launch_preview.h"
#include "shell/first_view/paper.h"
#include "shell/schemes/asset_scheme.h"
#include "shell/schemes/local_file_scheme.h"
#include "shell/webkit/web_context.h"
#include "shell/webkit/web_extension_dir.h"
#include "shell/webkit/web_network.h"
#include "shell/webkit/web_sandbox.h"
#include "shell/window/close_hold.h"
#include "shell/window/drop_target.h"
#include "shell/window/input_hold.h"

namespace driftleaf::shell {

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A size whose image is missing from the resources is skipped. GTK keeps its own references to the
// icons, so the list and the references taken here are released at the end.
void set_window_icons(GtkWindow* window) {
  GList* icons = nullptr;
  for (int size : kIconSizes) {
    std::string path = "/com/tamsel/app/shell/icons/" + std::to_string(size) + ".png";
    if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(path.c_str(), nullptr)) icons = g_list_append(icons, pixbuf);
  }
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

WebKitSettings* make_settings(const HostContext& host) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Goes together with on_context_menu, which lets the native menu through under the same flag;
  // the inspector entry needs both.
  webkit_settings_set_enable_developer_extras(settings, host.dev_server);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return settings;
}

gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  // The page is gone (crash or memory limit): reload it rather than leave a
  // blank window, but not forever when it keeps dying.
  constexpr int kMaxReloads = 3;
  // Counts over the whole run and is not reset by a successful reload: terminations one to three
  // reload the page, and the fourth only logs.
  static int reloads = 0;
  if (reloads >= kMaxReloads) {
    g_warning("web process terminated (%d) again; not reloading", static_cast<int>(reason));
    return FALSE;
  }
  ++reloads;
  g_warning("web process terminated (%d); reloading the page", static_cast<int>(reason));
  webkit_web_view_reload(view);
  return TRUE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data) {
  if (static_cast<HostContext*>(data)->dev_server) return FALSE;  // keeps "Inspect Element"
  return TRUE;  // the reader has no native context menu (its entries would navigate away)
}

// The window's own background, seen before the web view first draws.
void paint_window_paper(GtkWidget* window, const PaperRgb& paper) {
  g_autoptr(GtkCssProvider) css = gtk_css_provider_new();
  // Adding 0.5 before the cast rounds to the nearest step instead of down: a channel of 0.9 gives
  // 229.5 + 0.5 = 230.
  g_autofree char* rule = g_strdup_printf("window { background-color: rgb(%d, %d, %d); }",
                                          static_cast<int>(paper.r * 255 + 0.5), static_cast<int>(paper.g * 255 + 0.5),
                                          static_cast<int>(paper.b * 255 + 0.5));
  gtk_css_provider_load_from_data(css, rule, -1, nullptr);
  // The provider applies to this widget's own style only, not to its children. The style context
  // holds its own reference, so the local one may be dropped on return.
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

void prepare_web_context(HostContext& host) {
  // Start-up calls this before the window exists and create_main_window calls it again; the flag
  // makes the second call do nothing, so schemes and signal handlers are not registered twice.
  static bool context_ready = false;
  if (context_ready) return;
  context_ready = true;
  WebKitWebContext* context = reader_web_context();
  // The sandbox can be switched only before the context has started a web process, so this comes
  // ahead of everything that could create a view. The second argument is false when the
  // application has no session bus connection.
  const SandboxChoice sandbox =
      enable_web_sandbox(context, g_application_get_dbus_connection(G_APPLICATION(host.app)) != nullptr);
  // Most people start the reader from the desktop, where stderr goes
  // unread: the page says it too, once, when it listens.
  if (!sandbox.enable) send_host_event(host, "sandbox-off", nlohmann::json{{"missing", sandbox.missing}}.dump());
  register_asset_scheme(context, host);
  register_local_file_scheme(context, host);
  // The development server is the one address a development build's page comes from.
  if (!host.dev_server) refuse_outside_network(context);
  // An empty result leaves the context without an extensions directory. The directory has to be
  // set before the web process starts, because that is when extensions are loaded.
  const std::string extensions = web_extension_dir();
  if (!extensions.empty()) webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
  if (host.automation) enable_automation(context, host);
}

GtkWindow* create_main_window(HostContext& host, GError** error) {
  // A repeated call returns the existing window and leaves the error untouched. After the window
  // is destroyed the weak pointer has cleared this field, so it no longer matches.
  if (host.window) return host.window;

  prepare_web_context(host);
  WebKitWebContext* context = reader_web_context();

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  // The script is injected at document start, so it has to be in the content manager before the
  // page loads.
  install_bridge(content);
  g_autoptr(WebKitSettings) settings = make_settings(host);

  // The context, content manager and automation flag can be set only at construction, hence
  // g_object_new with properties. The view takes its own references, so the local ones may go at
  // the end of this function.
  GtkWidget* view_widget = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, "settings", settings,
      "is-controlled-by-automation", host.automation ? TRUE : FALSE, nullptr));
  if (!view_widget) {
    g_set_error(error, G_IO_ERROR, G_IO_ERROR_FAILED, "the web view could not be created");
    return nullptr;
  }
  auto* view = WEBKIT_WEB_VIEW(view_widget);
  // Paper from the window's first frame on, not a white window until the
  // page paints.
  const PaperRgb& stage = paper_colours(host.paper).bg;
  const GdkRGBA paper{stage.r, stage.g, stage.b, 1.0};
  webkit_web_view_set_background_color(view, &paper);

  GtkWidget* window_widget = gtk_application_window_new(host.app);
  auto* window = GTK_WINDOW(window_widget);
  gtk_window_set_title(window, std::string(config::kWindowTitle).c_str());
  gtk_window_set_role(window, std::string(config::kWindowLabel).c_str());
  gtk_window_set_default_size(window, config::kWindowWidth, config::kWindowHeight);
  GdkGeometry hints{};
  hints.min_width = config::kWindowMinWidth;
  hints.min_height = config::kWindowMinHeight;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, TRUE);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  set_window_icons(window);
  paint_window_paper(window_widget, stage);
  gtk_container_add(GTK_CONTAINER(window), stage_with_preview_layer(view_widget));

  host.window = window;
  host.web_view = view;
  // GObject sets these fields to null when the objects are finalized, so code that runs late, such
  // as emit_host_event, can test for null instead of using a dead view.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&host.window));
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&host.web_view));

  install_navigation_policy(view, host);
  // Also tracks load events to learn when the page's document has committed, which events sent to
  // the page wait for; connected after the load, it could miss that moment.
  connect_page(view, host, dispatch_call);
  install_drop_target(window, view, host);
  install_close_hold(window, host);
  host.answer_early_input = answer_early_key;
  install_input_hold(window, view, host);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), &host);
  // A WebDriver "close window" ends the app like the window's close button.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);

  // Comes after all handlers are connected, so the first navigation already passes through them.
  webkit_web_view_load_uri(view, host.start_url().c_str());
  gtk_widget_show_all(window_widget);
  gtk_window_present(window);
  return window;
}

}  // namespace driftleaf::shell

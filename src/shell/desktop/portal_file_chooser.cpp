#include "shell/desktop/portal_file_chooser.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <optional>
#include <utility>

namespace driftleaf::shell {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr guint32 kResponseSuccess = 0;
constexpr guint32 kGlobFilter = 0;
// The bus may have to start the portal first; one that has not answered by
// then counts as absent.
constexpr int kCallTimeoutMs = 10000;

// One OpenFile request, from asking the bus to the portal's Response signal.
struct Request {
  GtkWindow* parent = nullptr;  // weak: cleared if the window goes away meanwhile
  std::string title;
  std::vector<FileFilter> filters;
  PortalDone done;
  GDBusConnection* bus = nullptr;  // owned
  guint response_signal = 0;
  bool call_pending = false;    // OpenFile sent, its reply not yet in
  bool handle_exported = false;  // the parent's Wayland handle, to unexport
  std::optional<std::pair<PortalOutcome, std::string>> answer;

  ~Request() {
    if (response_signal) g_dbus_connection_signal_unsubscribe(bus, response_signal);
#ifdef GDK_WINDOWING_WAYLAND
    if (handle_exported && parent) {
      if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(parent))) gdk_wayland_window_unexport_handle(window);
    }
#endif
    if (parent) g_object_remove_weak_pointer(G_OBJECT(parent), reinterpret_cast<gpointer*>(&parent));
    g_clear_object(&bus);
  }

  // Ends the request: `done` runs after the request is gone.
  void finish(PortalOutcome outcome, const std::string& path = {}) {
    PortalDone callback = std::move(done);
    delete this;
    callback(outcome, path);
  }
};

void on_response(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                 gpointer data) {
  auto* request = static_cast<Request*>(data);
  guint32 response = 0;
  g_autoptr(GVariant) results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  std::pair<PortalOutcome, std::string> answer{PortalOutcome::cancelled, {}};
  g_autofree const char** uris = nullptr;
  if (response == kResponseSuccess && g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
    g_autofree char* path = g_filename_from_uri(uris[0], nullptr, nullptr);
    answer = {PortalOutcome::chosen, path ? path : ""};
  }
  if (request->call_pending) {
    request->answer = std::move(answer);  // finished when the call's reply is in
    return;
  }
  request->finish(answer.first, answer.second);
}

void subscribe_response(Request* request, const char* handle) {
  if (request->response_signal) g_dbus_connection_signal_unsubscribe(request->bus, request->response_signal);
  request->response_signal = g_dbus_connection_signal_subscribe(
      request->bus, kPortalName, kRequestInterface, "Response", handle, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      on_response, request, nullptr);
}

void on_open_file_called(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<Request*>(data);
  request->call_pending = false;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (request->answer) {
    auto [outcome, path] = *request->answer;
    request->finish(outcome, path);
    return;
  }
  if (!reply) {
    // No portal, or one without a file chooser: not the user's concern, the
    // caller shows its own dialog instead. Kept for G_MESSAGES_DEBUG.
    g_debug("no desktop portal file chooser: %s", error->message);
    request->finish(PortalOutcome::unavailable);
    return;
  }
  // Portals older than the handle_token option answer on a path of their own.
  const char* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  subscribe_response(request, handle);
}

GVariant* filters_variant(const std::vector<FileFilter>& filters) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa(us))"));
  for (const auto& filter : filters) {
    GVariantBuilder globs;
    g_variant_builder_init(&globs, G_VARIANT_TYPE("a(us)"));
    for (const auto& glob : filter.globs) g_variant_builder_add(&globs, "(us)", kGlobFilter, glob.c_str());
    g_variant_builder_add(&list, "(s@a(us))", filter.name.c_str(), g_variant_builder_end(&globs));
  }
  return g_variant_builder_end(&list);
}

// The request's object path is known before the call (from our bus name and
// a token), so its Response cannot slip past unheard.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void call_open_file(Request* request, const std::string& parent_id) {
  const std::string token = "driftleaf" + std::to_string(g_random_int());
  subscribe_response(request, request_path(request->bus, token).c_str());

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(FALSE));
  if (!request->filters.empty()) g_variant_builder_add(&options, "{sv}", "filters", filters_variant(request->filters));

  request->call_pending = true;
  g_dbus_connection_call(request->bus, kPortalName, kPortalPath, kFileChooserInterface, "OpenFile",
                         g_variant_new("(ss@a{sv})", parent_id.c_str(), request->title.c_str(),
                                       g_variant_builder_end(&options)),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, on_open_file_called,
                         request);
}

#ifdef GDK_WINDOWING_WAYLAND
void on_wayland_handle(GdkWindow*, const char* handle, gpointer data) {
  call_open_file(static_cast<Request*>(data), std::string("wayland:") + handle);
}
#endif

// Names our window to the portal ("x11:<id>" or "wayland:<handle>") so that
// its dialog stacks above it; "" when there is no way to name it.
void name_parent_then_call(Request* request) {
  GdkWindow* window = request->parent ? gtk_widget_get_window(GTK_WIDGET(request->parent)) : nullptr;
#ifdef GDK_WINDOWING_X11
  if (window && GDK_IS_X11_WINDOW(window)) {
    g_autofree char* id = g_strdup_printf("x11:%lx", static_cast<unsigned long>(gdk_x11_window_get_xid(window)));
    call_open_file(request, id);
    return;
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (window && GDK_IS_WAYLAND_WINDOW(window) &&
      gdk_wayland_window_export_handle(window, on_wayland_handle, request, nullptr)) {
    request->handle_exported = true;
    return;
  }
#endif
  call_open_file(request, "");
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<Request*>(data);
  g_autoptr(GError) error = nullptr;
  request->bus = g_bus_get_finish(result, &error);
  if (!request->bus) {
    // No session bus, so no portal: the caller falls back to its own dialog.
    g_debug("no session bus for the desktop portal: %s", error->message);
    request->finish(PortalOutcome::unavailable);
    return;
  }
  name_parent_then_call(request);
}

}  // namespace

void portal_open_file(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      PortalDone done) {
  auto* request = new Request{};
  request->parent = parent;
  if (parent) g_object_add_weak_pointer(G_OBJECT(parent), reinterpret_cast<gpointer*>(&request->parent));
  request->title = title;
  request->filters = filters;
  request->done = std::move(done);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, request);
}

}  // namespace driftleaf::shell

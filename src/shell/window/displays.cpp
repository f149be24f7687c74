/*
 * Answers the page's questions about monitors in JSON: all of them, the primary one, or the one
 * showing the window. Each handler finds the display, describes monitors through monitor_json and
 * resolves the reply. A missing display gives an empty list or null, not a rejection.
 */
#include "shell/window/displays.h"

#include <algorithm>

namespace driftleaf::shell {

namespace {

// GDK measures in application pixels, so the scale turns them into device pixels: at scale 2, x
// 100 and width 1280 become 200 and 2560.
nlohmann::json rect_json(const GdkRectangle& r, int scale) {
  return {{"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
          {"size", {{"width", r.width * scale}, {"height", r.height * scale}}}};
}

nlohmann::json monitor_json(GdkMonitor* monitor) {
  // Lets callers pass a monitor that was not found.
  if (!monitor) return nullptr;
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle geometry{}, work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  nlohmann::json out = rect_json(geometry, scale);
  // A null char pointer cannot be made into a JSON string.
  out["name"] = model ? nlohmann::json(model) : nlohmann::json(nullptr);
  out["workArea"] = rect_json(work_area, scale);
  out["scaleFactor"] = scale;
  return out;
}

GdkDisplay* display_of(HostContext& host) {
  return host.window ? gtk_widget_get_display(GTK_WIDGET(host.window)) : gdk_display_get_default();
}

// Invalid UTF-8, say in a model name, is replaced, where the default handler would throw.
std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void displays_all(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  GdkDisplay* display = display_of(host);
  nlohmann::json list = nlohmann::json::array();
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
  reply->resolve_json(dump(list));
}

void displays_primary(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  GdkDisplay* display = display_of(host);
  reply->resolve_json(dump(monitor_json(display ? gdk_display_get_primary_monitor(display) : nullptr)));
}

void displays_current(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  GdkDisplay* display = display_of(host);
  // Null until the widget is realized; the answer is then null.
  GdkWindow* window = host.window ? gtk_widget_get_window(GTK_WIDGET(host.window)) : nullptr;
  GdkMonitor* monitor = (display && window) ? gdk_display_get_monitor_at_window(display, window) : nullptr;
  reply->resolve_json(dump(monitor_json(monitor)));
}

}  // namespace driftleaf::shell

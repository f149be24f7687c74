/*
 * Carries out window requests and answers each through its reply. Queries read the state GDK last
 * recorded, while fullscreen and maximise changes send a request and leave the reply to a
 * StateWaiter, because the window manager applies them later. The waiter belongs to itself: either
 * the matching state event or the timeout deletes it, and its destructor resolves the reply.
 * Position, show and focus resolve at once, without waiting for the window manager.
 */
#include "shell/window/window_ops.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>

namespace driftleaf::shell {

namespace {

// The longest a page waits for a state change that does not come.
constexpr guint kStateChangeTimeoutMs = 1500;
// A window not yet realized has no GdkWindow and counts as having no state flags, so queries on it
// answer false.
GdkWindowState current_state(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk_window ? gdk_window_get_state(gdk_window) : static_cast<GdkWindowState>(0);
}

bool has_state(GtkWindow* window, GdkWindowState flag) { return (current_state(window) & flag) != 0; }

// Waits until `flag` is `wanted` in the window's state, then resolves null;
// resolves null after the timeout too (the window manager may refuse), and
// when the window goes away meanwhile.
struct StateWaiter {
  GtkWindow* window;  // weak
  GdkWindowState flag;
  bool wanted;
  CallReplyPtr reply;
  gulong handler = 0;
  guint timeout = 0;

  // The one place where a waiter's reply is settled. If the window died, the weak pointer is null
  // and there is no handler left to disconnect; the timeout then brings the waiter here.
  ~StateWaiter() {
    if (timeout) g_source_remove(timeout);
    if (window) {
      if (handler) g_signal_handler_disconnect(window, handler);
      g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
    reply->resolve_json("null");
  }
};

gboolean on_waited_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* waiter = static_cast<StateWaiter*>(data);
  // Events about other flags can arrive first and leave the waiter in place. When unmaximizing,
  // `wanted` is false, so the first event with the maximized bit clear ends the wait.
  if (((event->new_window_state & waiter->flag) != 0) == waiter->wanted) delete waiter;
  return FALSE;
}

gboolean on_wait_timeout(gpointer data) {
  auto* waiter = static_cast<StateWaiter*>(data);
  // This source ends with the return below, so the destructor must not remove it too.
  waiter->timeout = 0;
  delete waiter;
  return G_SOURCE_REMOVE;
}

void wait_for_state(GtkWindow* window, GdkWindowState flag, bool wanted, const CallReplyPtr& reply) {
  // A window already in the wanted state may send no further event, and the reply would then sit
  // until the timeout.
  if (has_state(window, flag) == wanted) {
    reply->resolve_json("null");
    return;
  }
  auto* waiter = new StateWaiter{window, flag, wanted, reply};
  // GLib keeps the address of this field, so the waiter has to stay at a fixed place on the heap
  // and unregister before it is freed.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&waiter->window));
  waiter->handler = g_signal_connect_after(window, "window-state-event", G_CALLBACK(on_waited_state), waiter);
  waiter->timeout = g_timeout_add(kStateChangeTimeoutMs, on_wait_timeout, waiter);
}

// On null the reply is already rejected, so callers return without touching it again.
GtkWindow* window_or_reject(HostContext& host, const CallReplyPtr& reply) {
  if (!host.window) reply->reject("the window is gone");
  return host.window;
}

// Window managers may refuse focus to a request with an old or missing timestamp, so on X11 a
// fresh one is fetched from the server.
guint32 server_time(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) return gdk_x11_get_server_time(gdk_window);
  return GDK_CURRENT_TIME;
}

}  // namespace

void window_is_fullscreen(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  if (auto* w = window_or_reject(host, reply)) reply->resolve_json(has_state(w, GDK_WINDOW_STATE_FULLSCREEN) ? "true" : "false");
}

void window_set_fullscreen(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  // Relies on the earlier argument check: operator[] on a const JSON object does not handle a
  // missing key.
  const bool on = args["fullscreen"].get<bool>();
  auto* w = window_or_reject(host, reply);
  if (!w) return;
  if (on) gtk_window_fullscreen(w); else gtk_window_unfullscreen(w);
  wait_for_state(w, GDK_WINDOW_STATE_FULLSCREEN, on, reply);
}

void window_is_maximized(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  if (auto* w = window_or_reject(host, reply)) reply->resolve_json(has_state(w, GDK_WINDOW_STATE_MAXIMIZED) ? "true" : "false");
}

void window_maximize(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  auto* w = window_or_reject(host, reply);
  if (!w) return;
  gtk_window_maximize(w);
  wait_for_state(w, GDK_WINDOW_STATE_MAXIMIZED, true, reply);
}

void window_unmaximize(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  auto* w = window_or_reject(host, reply);
  if (!w) return;
  gtk_window_unmaximize(w);
  wait_for_state(w, GDK_WINDOW_STATE_MAXIMIZED, false, reply);
}

void window_set_position(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  auto* w = window_or_reject(host, reply);
  if (!w) return;
  // GTK positions windows in logical pixels.
  const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
  // At scale 2, a physical x of 301 becomes 150.5 and rounds to 151, which is 302 physical pixels;
  // halves round away from zero.
  const double x = args["x"].get<double>() / scale;
  const double y = args["y"].get<double>() / scale;
  gtk_window_move(w, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  reply->resolve_json("null");
}

void window_show(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  if (auto* w = window_or_reject(host, reply)) {
    gtk_widget_show(GTK_WIDGET(w));
    reply->resolve_json("null");
  }
}

void window_set_focus(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  if (auto* w = window_or_reject(host, reply)) {
    gtk_window_present_with_time(w, server_time(w));
    reply->resolve_json("null");
  }
}

void raise_window(GtkWindow* window) {
  if (!window) return;
  // Showing comes first so that the window has a GdkWindow by the time server_time needs one.
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_deiconify(window);
  gtk_window_present_with_time(window, server_time(window));
}

}  // namespace driftleaf::shell

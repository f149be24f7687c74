#include "shell/window/close_hold.h"

#include <memory>

#include "shell/bridge/bridge.h"

namespace driftleaf::shell {

namespace {

struct CloseHold {
  HostContext* host = nullptr;
  GtkWindow* window = nullptr;  // weak: null once destroyed
  bool waiting = false;
  guint timer = 0;

  CloseHold() = default;
  CloseHold(const CloseHold&) = delete;
  CloseHold& operator=(const CloseHold&) = delete;
  ~CloseHold() {
    if (timer) g_source_remove(timer);
    if (window) g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
};

using HoldPtr = std::shared_ptr<CloseHold>;

void close_now(CloseHold& hold) {
  if (hold.timer) {
    g_source_remove(hold.timer);
    hold.timer = 0;
  }
  if (hold.window) gtk_widget_destroy(GTK_WIDGET(hold.window));
}

gboolean on_hold_timeout(gpointer data) {
  CloseHold& hold = **static_cast<HoldPtr*>(data);
  hold.timer = 0;  // this source ends with the return below
  close_now(hold);
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  const HoldPtr& hold = *static_cast<HoldPtr*>(data);
  // A second request while waiting changes nothing: the wait ends within
  // kCloseHoldMs anyway, and closing at once would give up the write the
  // first request is waiting for.
  if (hold->waiting) return TRUE;
  if (!hold->host->web_view || !hold->host->page_committed) return FALSE;  // no page to wait for

  hold->waiting = true;
  hold->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, kCloseHoldMs, on_hold_timeout, new HoldPtr(hold),
                                   [](gpointer p) { delete static_cast<HoldPtr*>(p); });
  // Whatever the answer (listeners settled, none subscribed, page gone), the
  // wait is over.
  emit_host_event(*hold->host, "close-requested", "null",
                  [hold](std::optional<int>) { close_now(*hold); });
  return TRUE;
}

}  // namespace

void install_close_hold(GtkWindow* window, HostContext& host) {
  auto* hold = new HoldPtr(std::make_shared<CloseHold>());
  (*hold)->host = &host;
  (*hold)->window = window;
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&(*hold)->window));
  g_signal_connect_data(window, "delete-event", G_CALLBACK(on_delete_event), hold,
                        [](gpointer p, GClosure*) { delete static_cast<HoldPtr*>(p); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace driftleaf::shell

/*
 * Turns GTK drag signals on the window into host events for the page. Motion announces the drag
 * once and then only tracks the position; a drop asks the source for its URIs, and their arrival
 * sends the paths. GTK reports a leave before a drop as well, so a leave is held back for 50 ms
 * and cancelled if motion or a drop follows. The handlers share one DropState, which the window
 * owns and frees.
 */
#include "shell/window/drop_target.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "shell/bridge/bridge.h"

namespace driftleaf::shell {

namespace {

struct DropState {
  HostContext* host;
  bool inside = false;
  guint pending_leave = 0;  // GTK sends drag-leave right before drag-drop
  int x = 0, y = 0;
};

nlohmann::json position_json(const DropState& state) {
  return {{"x", state.x}, {"y", state.y}};
}

// The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw
// inside a GTK callback.
std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Zeroing the id matters: removing a source that has already gone would make GLib complain.
void cancel_pending_leave(DropState& state) {
  if (state.pending_leave) {
    g_source_remove(state.pending_leave);
    state.pending_leave = 0;
  }
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  cancel_pending_leave(state);
  state.x = x;
  state.y = y;
  if (!state.inside) {
    state.inside = true;
    // The paths are still empty because the source's data is requested only at the drop.
    send_host_event(*state.host, "drag-enter", dump({{"paths", nlohmann::json::array()}, {"position", position_json(state)}}));
  }
  // With no default drag behaviour set on the window, this handler must accept the drag itself on
  // each motion.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean emit_leave(gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first.
  state.pending_leave = 0;
  if (state.inside) {
    state.inside = false;
    send_host_event(*state.host, "drag-leave", "null");
  }
  return G_SOURCE_REMOVE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  cancel_pending_leave(state);
  state.pending_leave = g_timeout_add(50, emit_leave, &state);
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  cancel_pending_leave(state);
  state.x = x;
  state.y = y;
  GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
  if (target == GDK_NONE) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    // The pending leave was cancelled above, so the page is told here that the drag is over.
    state.inside = false;
    send_host_event(*state.host, "drag-leave", "null");
    return TRUE;
  }
  // The answer comes later in on_drag_data_received; until then `inside` stays true and the drop
  // position waits in the state.
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                           guint, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  nlohmann::json paths = nlohmann::json::array();
  g_auto(GStrv) uris = gtk_selection_data_get_uris(selection);
  for (char** uri = uris; uri && *uri; ++uri) {
    g_autofree char* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (!path || !g_utf8_validate(path, -1, nullptr)) continue;  // not a local file, or not text
    // A failure only costs the page its fast fetch; chunked reads still work.
    state.host->scope.allow(path);
    paths.push_back(path);
  }
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  state.inside = false;
  send_host_event(*state.host, "drag-drop", dump({{"paths", paths}, {"position", position_json(state)}}));
}

}  // namespace

void install_drop_target(GtkWindow* window, WebKitWebView* view, HostContext& host) {
  // The view gives up its own drop handling; the window (its parent) takes
  // every drag that ends over it.
  gtk_drag_dest_unset(GTK_WIDGET(view));
  gtk_drag_dest_set(GTK_WIDGET(window), static_cast<GtkDestDefaults>(0), nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(GTK_WIDGET(window));

  auto* state = new DropState{&host};
  // The cleanup stops a waiting leave before freeing the state, since that timer holds a raw
  // pointer to it.
  g_object_set_data_full(G_OBJECT(window), "driftleaf-drop-state", state,
                         [](gpointer p) {
                           auto* s = static_cast<DropState*>(p);
                           cancel_pending_leave(*s);
                           delete s;
                         });
  g_signal_connect(window, "drag-motion", G_CALLBACK(on_drag_motion), state);
  g_signal_connect(window, "drag-leave", G_CALLBACK(on_drag_leave), state);
  g_signal_connect(window, "drag-drop", G_CALLBACK(on_drag_drop), state);
  g_signal_connect(window, "drag-data-received", G_CALLBACK(on_drag_data_received), state);
}

}  // namespace driftleaf::shell

#include "shell/window/input_hold.h"

#include <string_view>


namespace driftleaf::shell {

namespace {

struct NamedKey {
  guint keyval;
  std::string_view name;
};

// Keys without a printable character, by the names the page's key map uses.
constexpr NamedKey kNamedKeys[] = {
    {GDK_KEY_Left, "ArrowLeft"},     {GDK_KEY_KP_Left, "ArrowLeft"},
    {GDK_KEY_Right, "ArrowRight"},   {GDK_KEY_KP_Right, "ArrowRight"},
    {GDK_KEY_Up, "ArrowUp"},         {GDK_KEY_KP_Up, "ArrowUp"},
    {GDK_KEY_Down, "ArrowDown"},     {GDK_KEY_KP_Down, "ArrowDown"},
    {GDK_KEY_Page_Up, "PageUp"},     {GDK_KEY_KP_Page_Up, "PageUp"},
    {GDK_KEY_Page_Down, "PageDown"}, {GDK_KEY_KP_Page_Down, "PageDown"},
    {GDK_KEY_Home, "Home"},          {GDK_KEY_KP_Home, "Home"},
    {GDK_KEY_End, "End"},            {GDK_KEY_KP_End, "End"},
    {GDK_KEY_Escape, "Escape"},      {GDK_KEY_Return, "Enter"},
    {GDK_KEY_KP_Enter, "Enter"},     {GDK_KEY_Tab, "Tab"},
    {GDK_KEY_BackSpace, "Backspace"}, {GDK_KEY_Delete, "Delete"},
    {GDK_KEY_F11, "F11"},
};

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& host = *static_cast<HostContext*>(data);
  auto& input = host.early_input;
  // A modifier alone means nothing yet; it reaches the page with the key it
  // goes with, in that key's state.
  if (event->is_modifier) return FALSE;
  const bool holding = input.holding();
  if (event->type == GDK_KEY_PRESS) {
    const auto mods = event->state;
    const std::string name = page_key_name(event->keyval);
    const KeyModifiers modifiers{(mods & GDK_CONTROL_MASK) != 0, (mods & GDK_MOD1_MASK) != 0,
                                 (mods & GDK_SHIFT_MASK) != 0, (mods & (GDK_SUPER_MASK | GDK_META_MASK)) != 0};
    const std::size_t held = input.held_count();
    if (holding) input.add_key(name, modifiers);
    ++host.inputs_given;
    // While the native first view shows, it answers a page turn; the key
    // itself goes on to the page, held here or by the page's own gate. A key
    // the holding let go is one the page never sees.
    const bool reaches_page = !holding || input.held_count() == held + 1;
    if (host.answer_early_input) host.answer_early_input(host, reaches_page ? name : std::string(), modifiers);
  }
  return holding;  // while holding, kept from the page, press and release alike
}

// Where a click lies in the web view: the window gets the clicks that land
// on the host's first view, the web view those beside it.
bool point_in_view(WebKitWebView* view, const GdkEventButton* event, double* x, double* y) {
  GtkWidget* widget = GTK_WIDGET(view);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GdkWindow* top_window = top ? gtk_widget_get_window(top) : nullptr;
  int top_x = 0, top_y = 0, dx = 0, dy = 0;
  if (!top_window || !gtk_widget_translate_coordinates(top, widget, 0, 0, &dx, &dy)) return false;
  gdk_window_get_origin(top_window, &top_x, &top_y);
  *x = event->x_root - top_x + dx;
  *y = event->y_root - top_y + dy;
  return true;
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& host = *static_cast<HostContext*>(data);
  auto& input = host.early_input;
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    ++host.inputs_given;
    // A click: the first view answers no more turns.
    if (host.answer_early_input) host.answer_early_input(host, "", {});
  }
  if (!input.holding()) return FALSE;
  double x = 0, y = 0;
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY && host.web_view &&
      point_in_view(host.web_view, event, &x, &y)) {
    input.add_click(x, y);
  }
  return TRUE;
}

gboolean on_hold_limit(gpointer data) {
  static_cast<HostContext*>(data)->early_input.drop();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string page_key_name(guint keyval) {
  for (const auto& key : kNamedKeys) {
    if (key.keyval == keyval) return std::string(key.name);
  }
  const gunichar ch = gdk_keyval_to_unicode(keyval);
  if (ch == 0 || !g_unichar_isprint(ch)) return "";
  char utf8[8] = {};
  g_unichar_to_utf8(ch, utf8);
  return utf8;
}

void install_input_hold(GtkWindow* window, WebKitWebView* view, HostContext& host) {
  // Connected before the window's own handling, which hands keys to the web view.
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &host);
  g_signal_connect(window, "key-release-event", G_CALLBACK(on_key), &host);
  for (GtkWidget* widget : {GTK_WIDGET(window), GTK_WIDGET(view)}) {
    g_signal_connect(widget, "button-press-event", G_CALLBACK(on_button), &host);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(on_button), &host);
  }
  g_timeout_add_seconds(kInputHoldLimitSeconds, on_hold_limit, &host);
}

}  // namespace driftleaf::shell

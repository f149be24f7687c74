/* A stand-in for the desktop portal's file chooser, for end-to-end tests of
 * the open dialog. Owns org.freedesktop.portal.Desktop on the session bus,
 * appends each OpenFile call it gets to LOG as one line of GVariant text
 * (parent window, title, options), and answers as MODE says:
 *   choose URI   the user picked URI
 *   cancel       the user cancelled
 *   broken       the call fails, as with a portal that has no file chooser
 *   die          the call succeeds, then the portal ends without answering
 * Prints "ready" once it owns the name.
 * Usage: fake-portal LOG MODE [URI]. Built on demand by tests/support/fake-portal.js. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char *log_path, *mode, *uri;

static const char introspection[] =
    "<node><interface name='org.freedesktop.portal.FileChooser'>"
    "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

typedef struct {
  GDBusConnection *bus;
  char *sender, *handle;
} Pending;

static gboolean respond(gpointer data) {
  Pending *p = data;
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  guint32 response = 1;
  if (strcmp(mode, "choose") == 0) {
    const char *uris[] = {uri, NULL};
    g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
    response = 0;
  }
  g_dbus_connection_emit_signal(p->bus, p->sender, p->handle, "org.freedesktop.portal.Request", "Response",
                                g_variant_new("(ua{sv})", response, &results), NULL);
  g_object_unref(p->bus);
  g_free(p->sender);
  g_free(p->handle);
  g_free(p);
  return G_SOURCE_REMOVE;
}

static void on_call(GDBusConnection *bus, const char *sender, const char *path, const char *iface,
                    const char *method, GVariant *params, GDBusMethodInvocation *invocation, gpointer data) {
  (void)path; (void)iface; (void)method; (void)data;
  char *text = g_variant_print(params, FALSE);
  FILE *log = fopen(log_path, "a");
  if (log) { fprintf(log, "%s\n", text); fclose(log); }
  g_free(text);
  if (strcmp(mode, "broken") == 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "No file chooser here");
    return;
  }
  const char *token = "t";
  g_autoptr(GVariant) options = g_variant_get_child_value(params, 2);
  g_variant_lookup(options, "handle_token", "&s", &token);
  char *name = g_strdup(sender + 1);
  g_strdelimit(name, ".", '_');
  Pending *p = g_new0(Pending, 1);
  p->bus = g_object_ref(bus);
  p->sender = g_strdup(sender);
  p->handle = g_strdup_printf("/org/freedesktop/portal/desktop/request/%s/%s", name, token);
  g_free(name);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", p->handle));
  if (strcmp(mode, "die") == 0) {
    g_dbus_connection_flush_sync(bus, NULL, NULL);
    _exit(0);
  }
  g_timeout_add(200, respond, p);
}

static GVariant *on_get(GDBusConnection *bus, const char *sender, const char *path, const char *iface,
                        const char *prop, GError **error, gpointer data) {
  (void)bus; (void)sender; (void)path; (void)iface; (void)prop; (void)error; (void)data;
  return g_variant_new_uint32(3);
}

static const GDBusInterfaceVTable vtable = {on_call, on_get, NULL, {0}};

static void on_bus(GDBusConnection *bus, const char *name, gpointer data) {
  (void)name; (void)data;
  GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(introspection, NULL);
  g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0], &vtable,
                                    NULL, NULL, NULL);
  g_dbus_node_info_unref(info);
}

static void on_name(GDBusConnection *bus, const char *name, gpointer data) {
  (void)bus; (void)name; (void)data;
  printf("ready\n");
  fflush(stdout);
}

static void on_name_lost(GDBusConnection *bus, const char *name, gpointer data) {
  (void)bus; (void)name;
  g_main_loop_quit(data);
}

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  log_path = argv[1];
  mode = argv[2];
  uri = argc > 3 ? argv[3] : "";
  GMainLoop *loop = g_main_loop_new(NULL, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus,
                 on_name, on_name_lost, loop, NULL);
  g_main_loop_run(loop);
  return 1;
}

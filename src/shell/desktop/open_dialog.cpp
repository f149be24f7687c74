/*
 * Turns the page's JSON request into a title and a list of filename filters, then asks the desktop
 * portal for a file and falls back to a GTK dialog if the portal is unavailable. Both routes
 * return at once and answer later from a callback. A chosen file passes through the same last step
 * either way: its path is allowed in the host's scope, then sent back as a JSON string. The
 * callbacks keep a reference or pointer to the host, so it must outlive an open dialog.
 */
#include "shell/desktop/open_dialog.h"

#include <memory>
#include <vector>

#include "shell/desktop/portal_file_chooser.h"

namespace driftleaf::shell {

namespace {

// GTK's own variable: "0" keeps the portal out of the way.
constexpr const char* kUsePortalEnv = "GTK_USE_PORTAL";

struct DialogRequest {
  std::string title = "Open PDF";
  std::vector<FileFilter> filters;
};

// Malformed input never fails the call: a title that is not a string keeps the default, a filter
// without an extensions array is skipped, and so are extensions that are empty or not strings.
DialogRequest read_request(const nlohmann::json& args) {
  DialogRequest request;
  if (args.contains("title") && args["title"].is_string()) request.title = args["title"].get<std::string>();
  if (args.contains("filters") && args["filters"].is_array()) {
    for (const auto& f : args["filters"]) {
      if (!f.is_object() || !f.contains("extensions") || !f["extensions"].is_array()) continue;
      FileFilter filter{f.contains("name") && f["name"].is_string() ? f["name"].get<std::string>() : "Files", {}};
      for (const auto& ext : f["extensions"]) {
        if (ext.is_string() && !ext.get<std::string>().empty()) {
          filter.globs.push_back(case_insensitive_glob(ext.get<std::string>()));
        }
      }
      request.filters.push_back(std::move(filter));
    }
  }
  // Reached when no filter entry was kept, so the dialog still limits itself to PDF files.
  if (request.filters.empty()) request.filters.push_back({"PDF", {case_insensitive_glob("pdf")}});
  return request;
}

// The page's answer for a chosen path (or none, when cancelled).
void answer_with(HostContext& host, const CallReplyPtr& reply, const char* path) {
  if (!path) {  // a location without a local path (a remote mount, say)
    reply->reject("the chosen file has no local path");
    return;
  }
  // A failure to allow only costs the page its fast fetch; it falls back to chunked reads.
  host.scope.allow(path);
  // With its default settings dump() throws on bytes that are not valid UTF-8, which Linux file
  // names may contain; here each such sequence becomes U+FFFD in the answer.
  reply->resolve_json(nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Carries the call's state across the GTK signal; allocated in show_gtk_dialog and freed by
// on_gtk_response.
struct PendingDialog {
  HostContext* host;
  CallReplyPtr reply;
};

void on_gtk_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autofree char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    answer_with(*pending->host, pending->reply, path);
  } else {
    // Closing the dialog by its title bar lands here too, as any response but accept counts as a
    // cancel.
    pending->reply->resolve_json("null");
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// GTK's own file chooser dialog, modal over the window. A plain dialog rather
// than GtkFileChooserNative, which would try the portal once more.
void show_gtk_dialog(HostContext& host, const DialogRequest& request, const CallReplyPtr& reply) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), host.window, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const auto& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& glob : f.globs) gtk_file_filter_add_pattern(filter, glob.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto* pending = new PendingDialog{&host, reply};
  g_signal_connect(dialog, "response", G_CALLBACK(on_gtk_response), pending);
  gtk_widget_show(dialog);
}

}  // namespace

// Letters become two-case brackets and other characters stay as they are: "7z" gives "*.7[zZ]". A
// wildcard or bracket turns into "?", so "*" gives "*.?", which matches one-character extensions
// only.
std::string case_insensitive_glob(const std::string& extension) {
  std::string glob = "*.";
  for (unsigned char c : extension) {
    if (g_ascii_isalpha(c)) {
      glob += '[';
      glob += static_cast<char>(g_ascii_tolower(c));
      glob += static_cast<char>(g_ascii_toupper(c));
      glob += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      glob += '?';  // never let a name widen the pattern
    } else {
      glob += static_cast<char>(c);
    }
  }
  return glob;
}

void open_dialog(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  // Shared with the callback, which may need the title and filters for the GTK dialog after this
  // function has returned.
  auto request = std::make_shared<DialogRequest>(read_request(args));
  if (g_strcmp0(g_getenv(kUsePortalEnv), "0") == 0) {
    show_gtk_dialog(host, *request, reply);
    return;
  }
  portal_open_file(host.window, request->title, request->filters,
                   [&host, request, reply](PortalOutcome outcome, const std::string& path) {
                     switch (outcome) {
                       // The portal reports a file without a local path as an empty string; null
                       // makes answer_with reject it as it does for GTK.
                       case PortalOutcome::chosen: answer_with(host, reply, path.empty() ? nullptr : path.c_str()); break;
                       case PortalOutcome::cancelled: reply->resolve_json("null"); break;
                       case PortalOutcome::unavailable: show_gtk_dialog(host, *request, reply); break;
                     }
                   });
}

}  // namespace driftleaf::shell

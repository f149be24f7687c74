/*
 * Shows a native file chooser and settles the caller's reply later, from the chooser's response
 * signal. open_dialog builds the chooser and its filters, passes it with the reply to a
 * heap-allocated PendingDialog and returns without waiting. on_response takes that object back and
 * answers with the path as JSON, with null when nothing was accepted, or with a rejection. A
 * chosen path enters the host's scope before the reply goes out, so it can be fetched as soon as
 * it is known.
 */
#include "shell/open_dialog.h"


#include <memory>

namespace driftleaf::shell {

namespace {

// Lives from open_dialog to the response; `host` is borrowed, so it must outlast the dialog.
struct PendingDialog {
  HostContext* host;
  GtkFileChooserNative* dialog;  // owned
  CallReplyPtr reply;
};

void on_response(GtkNativeDialog*, gint response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  // Takes over the chooser's reference, so each return below releases it along with `pending`.
  g_autoptr(GtkFileChooserNative) dialog = pending->dialog;
  if (response != GTK_RESPONSE_ACCEPT) {
    pending->reply->resolve_json("null");
    return;
  }
  g_autofree char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
  if (!path) {  // a location without a local path (a remote mount, say)
    pending->reply->reject("the chosen file has no local path");
    return;
  }
  // A failure to allow only costs the page its fast fetch; it falls back to chunked reads.
  pending->host->scope.allow(path);
  // File names need not be valid UTF-8; with the replace handler, dump substitutes bad bytes
  // instead of throwing.
  pending->reply->resolve_json(nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void add_filter(GtkFileChooser* chooser, const std::string& name, const nlohmann::json& extensions) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name.c_str());
  for (const auto& ext : extensions) {
    if (ext.is_string() && !ext.get<std::string>().empty()) {
      gtk_file_filter_add_pattern(filter, case_insensitive_glob(ext.get<std::string>()).c_str());
    }
  }
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
}

}  // namespace

// Spells each ASCII letter as a two-case set: "pdf" gives "*.[pP][dD][fF]" and "7z" gives
// "*.7[zZ]". Other bytes, non-ASCII ones included, pass through unchanged.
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
  std::string title = "Open PDF";
  if (args.contains("title") && args["title"].is_string()) title = args["title"].get<std::string>();
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), host.window, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);

  bool any_filter = false;
  if (args.contains("filters") && args["filters"].is_array()) {
    for (const auto& f : args["filters"]) {
      // A malformed entry is skipped without failing the call; if none is usable, the PDF filter
      // below applies.
      if (!f.is_object() || !f.contains("extensions") || !f["extensions"].is_array()) continue;
      const std::string name = f.contains("name") && f["name"].is_string() ? f["name"].get<std::string>() : "Files";
      add_filter(chooser, name, f["extensions"]);
      any_filter = true;
    }
  }
  if (!any_filter) add_filter(chooser, "PDF", nlohmann::json::array({"pdf"}));

  auto* pending = new PendingDialog{&host, dialog, reply};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace driftleaf::shell

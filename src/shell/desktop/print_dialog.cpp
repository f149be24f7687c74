#include "shell/desktop/print_dialog.h"

#include <gtk/gtkunixprint.h>

#include <cmath>
#include <memory>
#include <string>

#include "lib/error_texts.h"
#include "lib/file_grants.h"
#include "lib/print_pages.h"
#include "shell/context/gobject_ptr.h"

namespace driftleaf::shell {

namespace {

// GTK's CUPS backend: the one print system here that picks pages from a
// PDF file (its page-ranges option); GTK's print to file copies the file.
constexpr const char* kCupsBackendType = "GtkPrintBackendCups";
constexpr const char* kCupsPageRangesKey = "cups-page-ranges";

// One dialog at a time (main thread only).
bool dialog_up = false;

struct PendingPrint {
  CallReplyPtr reply;
  std::string path;        // canonical, granted
  int current_page = -1;   // from 0
  ~PendingPrint() { dialog_up = false; }
};

bool printer_picks_pages(GtkPrinter* printer) {
  GtkPrintBackend* backend = gtk_printer_get_backend(printer);
  return backend && g_strcmp0(G_OBJECT_TYPE_NAME(backend), kCupsBackendType) == 0;
}

PrintChoice choice_from(GtkPrintSettings* settings, GtkPrinter* printer, int current_page) {
  PrintChoice choice;
  choice.current_page = current_page;
  choice.printer_picks_pages = printer_picks_pages(printer);
  switch (gtk_print_settings_get_print_pages(settings)) {
    case GTK_PRINT_PAGES_CURRENT: choice.pages = PrintPages::kCurrent; break;
    case GTK_PRINT_PAGES_RANGES: {
      choice.pages = PrintPages::kRanges;
      gint count = 0;
      g_autofree GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
      for (gint i = 0; i < count; i++) choice.ranges.push_back({ranges[i].start, ranges[i].end});
      break;
    }
    default: choice.pages = PrintPages::kAll; break;  // all pages; no selection is offered
  }
  return choice;
}

void on_job_done(GtkPrintJob*, gpointer data, const GError* error) {
  const auto& reply = *static_cast<CallReplyPtr*>(data);
  if (error) {
    reply->reject(error->message);
  } else {
    reply->resolve_json("\"printed\"");
  }
}

void drop_job_reply(gpointer data) { delete static_cast<CallReplyPtr*>(data); }

// Sends the granted file to the printer chosen in `dialog` with its settings.
void send_job(GtkPrintUnixDialog* dialog, PendingPrint& pending) {
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
  if (!printer) {
    pending.reply->reject("no printer chosen");
    return;
  }
  GObjectPtr<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(dialog));
  const auto pages = page_ranges_option(choice_from(settings.get(), printer, pending.current_page));
  if (const auto* failure = failure_of(pages)) {
    pending.reply->reject(failure->text);
    return;
  }
  if (const auto& option = std::get<0>(pages)) {
    gtk_print_settings_set(settings.get(), kCupsPageRangesKey, option->c_str());
  }
  // The print system picks the pages; GTK has nothing to leave out itself.
  gtk_print_settings_set_print_pages(settings.get(), GTK_PRINT_PAGES_ALL);
  g_autofree char* title = g_path_get_basename(pending.path.c_str());
  GObjectPtr<GtkPrintJob> job(
      gtk_print_job_new(title, printer, settings.get(), gtk_print_unix_dialog_get_page_setup(dialog)));
  g_autoptr(GError) error = nullptr;
  if (!gtk_print_job_set_source_file(job.get(), pending.path.c_str(), &error)) {
    pending.reply->reject(error->message);
    return;
  }
  // The job keeps itself alive until it calls back.
  gtk_print_job_send(job.get(), on_job_done, new CallReplyPtr(std::move(pending.reply)), drop_job_reply);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto& pending = *static_cast<PendingPrint*>(data);
  gtk_widget_hide(GTK_WIDGET(dialog));
  if (response == GTK_RESPONSE_OK) {
    send_job(GTK_PRINT_UNIX_DIALOG(dialog), pending);
  } else {
    pending.reply->resolve_json("\"cancelled\"");
  }
  // Frees `pending` (the handler's data); a reply not answered by then is
  // dropped, which rejects it.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void free_pending(gpointer data, GClosure*) { delete static_cast<PendingPrint*>(data); }

}  // namespace

void print_document(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  if (dialog_up) {
    reply->reject(kPrintDialogOpen);
    return;
  }
  auto granted = granted_file(host.grants, args["path"].get_ref<const std::string&>());
  if (const auto* failure = failure_of(granted)) {
    reply->reject(failure->text);
    return;
  }
  const double page = args["page"].get<double>();
  auto pending = std::make_unique<PendingPrint>();
  pending->reply = reply;
  pending->path = std::move(std::get<0>(granted));
  pending->current_page = std::isfinite(page) && page >= 1 && page <= G_MAXINT ? static_cast<int>(page) - 1 : -1;

  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, host.window);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  // Only printers that take PDF; page sets, copies, collation and the rest
  // are offered where the printer applies them itself.
  gtk_print_unix_dialog_set_manual_capabilities(print_dialog, GTK_PRINT_CAPABILITY_GENERATE_PDF);
  if (pending->current_page >= 0) gtk_print_unix_dialog_set_current_page(print_dialog, pending->current_page);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), pending.release(), free_pending,
                        GConnectFlags(0));
  dialog_up = true;
  gtk_widget_show(dialog);
}

}  // namespace driftleaf::shell

// Printing the open document: GTK's print dialog, modal over the window,
// offers the printers that take PDF, with page ranges and copies; the PDF
// file itself goes to the print system (CUPS picks the pages and makes the
// copies), never read or drawn by the host.
#pragma once

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

// args {path, page}: `path` must be a file the user handed over (else the
// read routes' texts: "file not handed over", "file not found"); `page` is
// the page shown now, from 1, for the dialog's "current page". Resolves with
// "printed" once the job has gone to the print system, "cancelled" when the
// dialog is closed without printing; rejects with kPrintDialogOpen while a
// print dialog is up, kPrintsWholeDocuments when pages were chosen for a
// printer that takes the whole file, or the print system's own error text.
void print_document(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

}  // namespace driftleaf::shell

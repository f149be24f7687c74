/*
 * Turns a read request into one reply, either a rejection with a reason or the open descriptor
 * together with the offset and count that grant_pdf_read settled on.
 */
#include "shell/bridge/pdf_read_handover.h"

#include <gio/gunixfdlist.h>

#include <string>

#include "lib/bridge_messages.h"
#include "lib/pdf_read_grant.h"

namespace driftleaf::shell {

namespace msg = bridge_messages;

void hand_over_pdf_read(const char* args_json, const CallReplyPtr& reply) {
  // Null arguments become empty text, leaving it to the grant check to judge them.
  auto granted = grant_pdf_read(args_json ? args_json : "");
  if (const Failure* failure = failure_of(granted)) {
    reply->reject(failure->text);
    return;
  }
  const auto& grant = std::get<PdfReadGrant>(granted);
  // The list holds its own copy of the descriptor; the grant closes ours.
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  g_autoptr(GError) error = nullptr;
  // Append duplicates the descriptor and returns its index, or -1 with the error set, so an index
  // of 0 is a success.
  if (g_unix_fd_list_append(fds, grant.file.fd(), &error) < 0) {
    reply->reject(std::string("could not hand the file over: ") + (error ? error->message : "unknown error"));
    return;
  }
  reply->answer(webkit_user_message_new_with_fd_list(
      msg::kReadGranted, g_variant_new("(tt)", static_cast<guint64>(grant.offset), static_cast<guint64>(grant.count)),
      fds));
}

}  // namespace driftleaf::shell

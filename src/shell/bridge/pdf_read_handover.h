// Reads the page's process makes itself: checks the request as read_pdf_chunk
// does, opens the PDF and replies with the open descriptor, so no file is
// ever opened by name in the page's process.
#pragma once

#include "shell/bridge/call_reply.h"

namespace driftleaf::shell {

// `args_json`: read_pdf_chunk's JSON arguments.
void hand_over_pdf_read(const char* args_json, const CallReplyPtr& reply);

}  // namespace driftleaf::shell

// Serves files the user handed over this run under the local-file scheme:
// driftleaf-file://localhost/<the absolute path, percent-encoded as one component>.
// Any other path gets an error status; responses admit only the page's origin.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

void register_local_file_scheme(WebKitWebContext* context, HostContext& host);

}  // namespace driftleaf::shell

// Serves the compiled-in page files under the app's own scheme.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

void register_asset_scheme(WebKitWebContext* context, HostContext& host);

}  // namespace driftleaf::shell

// Which page is the reader's own: the app's scheme, or the development
// server's page in a development build. Only that page gets the bridge, and
// the main frame never shows another.
#pragma once

#include <string>

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// The URI's scheme in lower case, or "" when it has none.
std::string scheme_of(const char* uri);

// Whether the main frame may show `uri`.
bool main_frame_may_show(const HostContext& host, const char* uri);

}  // namespace driftleaf::shell

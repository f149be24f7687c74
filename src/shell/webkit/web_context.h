// The web context the reader's web view runs in.
#pragma once

#include <webkit2/webkit2.h>

namespace driftleaf::shell {

// The one web context of the program, made on first use and kept until it
// ends. Its web process gives memory it no longer uses back to the system
// once it holds more than a reader needs (see web_context.cpp).
WebKitWebContext* reader_web_context();

}  // namespace driftleaf::shell

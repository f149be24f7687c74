// The page's PDF reads: the host hands over an open descriptor and a thread
// reads from it straight into an ArrayBuffer of the page, so the page's main
// thread never waits on the disk.
#pragma once

#include <memory>

#include "shell/web_extension/page_binding.h"

namespace driftleaf::web_extension {

// read(argsJson) -> Promise<ArrayBuffer>: read_pdf_chunk's {path, offset,
// len}, at most len bytes, in a buffer of their own.
// read(argsJson, target) -> Promise<number>: the same bytes (no more than
// fit) read into the ArrayBuffer `target` from its start; the count read.
// The target stays pinned (it can be neither transferred nor detached), so
// it suits a buffer the page reuses for piece after piece.
JSCValue* new_read_function(const std::shared_ptr<PageBinding>& binding);

}  // namespace driftleaf::web_extension

// The page's PDF reads: the host hands over an open descriptor and a thread
// reads from it straight into an ArrayBuffer of the page, so the page's main
// thread never waits on the disk and the bytes are copied once.
#pragma once

#include <memory>

#include "shell/web_extension/page_binding.h"

namespace driftleaf::web_extension {

// read(kind, argsJson) -> Promise<ArrayBuffer>. kind "chunk": read_pdf_chunk's
// {path, offset, len}, at most len bytes; kind "whole": {path, len}, exactly
// the first len bytes (a file that ends earlier rejects).
JSCValue* new_read_function(const std::shared_ptr<PageBinding>& binding);

}  // namespace driftleaf::web_extension

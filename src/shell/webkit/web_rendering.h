// How WebKit renders and caches for the reader.
#pragma once

namespace driftleaf::shell {

// Sets how WebKit renders and caches for the reader, before the first web
// view exists: the document-viewer cache model (no page cache, small
// resource caches: the reader keeps its own render cache), and, on a machine
// without a GPU, painting without accelerated compositing, which there runs
// on a software OpenGL that costs far more CPU and memory than it saves.
void tune_web_rendering();

}  // namespace driftleaf::shell

#pragma once

namespace driftleaf::shell {

// Tells WebKit that the web view shows one local document rather than
// browsing: no page cache, and small memory caches for resources the page
// fetches (the reader keeps its own render cache).
void use_document_viewer_cache_model();

}  // namespace driftleaf::shell

/*
 * Sets the cache model on WebKit's default context, so only views using it are affected.
 */
#include "shell/web_cache_model.h"

#include <webkit2/webkit2.h>

namespace driftleaf::shell {

void use_document_viewer_cache_model() {
  webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

}  // namespace driftleaf::shell

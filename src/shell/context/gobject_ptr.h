// Owning pointers for GLib objects held beyond one scope (members, pending
// requests); a scope's own locals use g_autoptr.
#pragma once

#include <glib-object.h>

#include <memory>

namespace driftleaf::shell {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Takes over one reference.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace driftleaf::shell

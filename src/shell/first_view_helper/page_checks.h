// Whether the native picture of a page may show what the reader page will
// not: the reader's engine and poppler substitute missing fonts differently,
// and decode JPEG 2000 images (with their masks) differently. When in doubt,
// the page is not drawn.
#pragma once

#include <poppler.h>

#include <optional>

#include "lib/first_view_wire.h"

namespace driftleaf::first_view_helper {

class PageChecks {
 public:
  // `fd` reads the document's bytes (only read, never moved): a copy of it is
  // kept until they have been read.
  PageChecks(PopplerDocument* doc, int fd);
  ~PageChecks();
  PageChecks(const PageChecks&) = delete;
  PageChecks& operator=(const PageChecks&) = delete;

  // kDrawable, kFontsDiffer or kImagesDiffer for page `index` (0-based).
  FirstViewStatus check(PopplerPage* page, int index);

 private:
  PopplerFontInfo* fonts_;
  int scanned_ = 0;            // pages whose fonts have been looked at
  int first_unembedded_ = -1;  // the first of them with a font not embedded
  int fd_;                            // owned, -1 once read
  std::optional<bool> may_hold_jpx_;  // once read

  bool may_hold_jpx();
};

}  // namespace driftleaf::first_view_helper

#include "shell/first_view_helper/page_checks.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace driftleaf::first_view_helper {

namespace {

// poppler's scanner reports each font once, from the first page that uses
// it, so the fonts of pages 1..index+1 are scanned together: a font not
// embedded anywhere up to the page counts, even if the page does not use it.
bool all_fonts_embedded(PopplerDocument* doc, int index) {
  PopplerFontInfo* info = poppler_font_info_new(doc);
  PopplerFontsIter* iter = nullptr;
  bool embedded = true;
  if (poppler_font_info_scan(info, index + 1, &iter) && iter) {
    do {
      if (!poppler_fonts_iter_is_embedded(iter)) embedded = false;
    } while (embedded && poppler_fonts_iter_next(iter));
  }
  if (iter) poppler_fonts_iter_free(iter);
  g_object_unref(info);
  return embedded;
}

bool page_has_images(PopplerPage* page) {
  GList* images = poppler_page_get_image_mapping(page);
  const bool any = images != nullptr;
  poppler_page_free_image_mapping(images);
  return any;
}

// Image dictionaries are never inside compressed object streams, so a JPEG
// 2000 image's filter name is in the file's bytes as text: "JPX" anywhere
// (escaped names included, "/JPX#44ecode") counts. A file that cannot be
// mapped counts too.
bool file_may_hold_jpx(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size <= 0) return true;
  void* bytes = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (bytes == MAP_FAILED) return true;
  madvise(bytes, static_cast<size_t>(st.st_size), MADV_SEQUENTIAL);
  const bool found = memmem(bytes, static_cast<size_t>(st.st_size), "JPX", 3) != nullptr;
  munmap(bytes, static_cast<size_t>(st.st_size));
  return found;
}

}  // namespace

FirstViewStatus check_page(PopplerDocument* doc, PopplerPage* page, int index, int fd) {
  if (!all_fonts_embedded(doc, index)) return FirstViewStatus::kFontsDiffer;
  if (page_has_images(page) && file_may_hold_jpx(fd)) return FirstViewStatus::kImagesDiffer;
  return FirstViewStatus::kDrawable;
}

}  // namespace driftleaf::first_view_helper

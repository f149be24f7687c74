#include "shell/first_view_helper/page_checks.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace driftleaf::first_view_helper {

namespace {

// True when a font reported by `iter` (and the rest after it) is not embedded.
bool any_unembedded(PopplerFontsIter* iter) {
  if (!iter) return false;
  do {
    if (!poppler_fonts_iter_is_embedded(iter)) return true;
  } while (poppler_fonts_iter_next(iter));
  return false;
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

PageChecks::PageChecks(PopplerDocument* doc, int fd)
    : fonts_(poppler_font_info_new(doc)), may_hold_jpx_(file_may_hold_jpx(fd)) {}

PageChecks::~PageChecks() { g_object_unref(fonts_); }

// poppler's scanner reports each font once, from the first page that uses
// it, so the pages are scanned in order, one at a time, as far as needed: a
// font not embedded anywhere up to the page counts, even if the page does
// not use it.
FirstViewStatus PageChecks::check(PopplerPage* page, int index) {
  while (first_unembedded_ < 0 && scanned_ <= index) {
    PopplerFontsIter* iter = nullptr;
    // False (and no iterator) when the page brings no new font.
    if (poppler_font_info_scan(fonts_, 1, &iter) && any_unembedded(iter)) first_unembedded_ = scanned_;
    if (iter) poppler_fonts_iter_free(iter);
    ++scanned_;
  }
  if (first_unembedded_ >= 0 && first_unembedded_ <= index) return FirstViewStatus::kFontsDiffer;
  if (may_hold_jpx_ && page_has_images(page)) return FirstViewStatus::kImagesDiffer;
  return FirstViewStatus::kDrawable;
}

}  // namespace driftleaf::first_view_helper

#include "shell/first_view_helper/page_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "lib/jpx_filter_name.h"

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
// 2000 image's filter name is in the file's bytes as a name token (escaped
// ones included, "/JPX#44ecode"). A file that cannot be read counts too.
// Read in pieces (cheaper than mapping a large file), each starting a little
// before the last one ended, so that a name across two is read whole in one.
bool file_may_hold_jpx(int fd) {
  constexpr size_t kPiece = size_t{1} << 20;
  constexpr off_t kOverlap = 32;  // longer than the longest spelling of the name
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size <= 0) return true;
  std::vector<char> piece(kPiece);
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, piece.data(), kPiece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 || at < st.st_size;  // an error, or a file cut short while read
    if (holds_jpx_filter_name(std::string_view(piece.data(), static_cast<size_t>(n)))) return true;
    if (at + n >= st.st_size) return false;
    at = n > kOverlap ? at + n - kOverlap : at + n;
  }
}

}  // namespace

PageChecks::PageChecks(PopplerDocument* doc, int fd) : fonts_(poppler_font_info_new(doc)), fd_(dup(fd)) {}

PageChecks::~PageChecks() {
  g_object_unref(fonts_);
  if (fd_ >= 0) close(fd_);
}

// Read once, when a page first has images: a large file's bytes are not read
// for pages that need no answer.
bool PageChecks::may_hold_jpx() {
  if (!may_hold_jpx_) {
    may_hold_jpx_ = fd_ < 0 || file_may_hold_jpx(fd_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  return *may_hold_jpx_;
}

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
  if (page_has_images(page) && may_hold_jpx()) return FirstViewStatus::kImagesDiffer;
  return FirstViewStatus::kDrawable;
}

}  // namespace driftleaf::first_view_helper

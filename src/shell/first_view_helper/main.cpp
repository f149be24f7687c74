// driftleaf-first-view: draws the launch document's first view for the host,
// run by it under bubblewrap (no network, no home, read-only system folders).
//
//   driftleaf-first-view PAGE     (1-based, as the reader would resume)
//
// It says how that page fares, then draws the pages the host asks for, that
// one or others (the host's first view answers page turns while the page
// starts), each checked as the first.
//
// The document is the open descriptor 3; requests come on standard input and
// pictures go out on standard output (lib/first_view_wire.h). Everything the
// document holds is parsed here, never in the host.
#include <poppler.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lib/first_view_wire.h"
#include "shell/first_view_helper/page_checks.h"
#include "shell/first_view_helper/page_picture.h"

namespace {

using namespace driftleaf;
using namespace driftleaf::first_view_helper;

constexpr int kDocumentFd = 3;
// However the host fares, the helper never outlives this.
constexpr unsigned kLifeSeconds = 60;

bool write_all(const void* data, size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// False at the end of the input (the host is done) or on a short read.
bool read_all(void* data, size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(STDIN_FILENO, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int say(FirstViewStatus status) {
  FirstViewHello hello;
  hello.status = status;
  return write_all(&hello, sizeof hello) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  alarm(kLifeSeconds);
  if (argc != 2) return say(FirstViewStatus::kUnreadable);
  const int stored = std::atoi(argv[1]);

  // poppler takes the descriptor it is given and closes it with the document.
  const int own = dup(kDocumentFd);
  g_autoptr(GError) error = nullptr;  // any reason is the same answer: no native view
  const std::unique_ptr<PopplerDocument, decltype(&g_object_unref)> doc(
      own >= 0 ? poppler_document_new_from_fd(own, nullptr, &error) : nullptr, g_object_unref);
  if (!doc) return say(FirstViewStatus::kUnreadable);
  const int pages = poppler_document_get_n_pages(doc.get());
  if (pages < 1 || static_cast<std::uint32_t>(pages) > kMaxPages) return say(FirstViewStatus::kUnreadable);
  PageChecks checks(doc.get(), kDocumentFd);
  close(kDocumentFd);

  // The page of the last answer, kept for the next (a picture at a new size).
  int index = page_in_document(stored, pages) - 1;
  std::unique_ptr<PopplerPage, decltype(&g_object_unref)> page(poppler_document_get_page(doc.get(), index),
                                                                g_object_unref);
  if (!page) return say(FirstViewStatus::kUnreadable);

  FirstViewHello hello;
  hello.status = checks.check(page.get(), index);
  hello.page = static_cast<std::uint32_t>(index + 1);
  hello.page_count = static_cast<std::uint32_t>(pages);
  poppler_page_get_size(page.get(), &hello.page_width, &hello.page_height);
  if (!write_all(&hello, sizeof hello) || hello.status != FirstViewStatus::kDrawable) return 0;

  PictureRequest request;
  while (read_all(&request, sizeof request)) {
    if (!request_is_sound(request, hello.page_count)) return 1;
    const int wanted = static_cast<int>(request.page) - 1;
    if (wanted != index) {
      page.reset(poppler_document_get_page(doc.get(), wanted));
      index = wanted;
    }
    PictureHeader header;
    if (page) {
      header.status = checks.check(page.get(), index);
      poppler_page_get_size(page.get(), &header.page_width, &header.page_height);
    }
    const auto picture = header.status == FirstViewStatus::kDrawable
                             ? picture_for(header.page_width, header.page_height, request)
                             : std::nullopt;
    if (!picture) {
      // Not drawn: the host keeps the picture it has.
      header = PictureHeader{page ? header.status : FirstViewStatus::kUnreadable, 0, 0, 0, header.page_width,
                             header.page_height};
      if (header.status == FirstViewStatus::kDrawable) header.status = FirstViewStatus::kUnreadable;
      if (!write_all(&header, sizeof header)) return 1;
      continue;
    }
    const auto pixels = draw_page(page.get(), *picture);
    if (pixels.empty()) return 1;
    header.width = picture->width;
    header.height = picture->height;
    header.stride = picture->width * 4;
    if (!write_all(&header, sizeof header) || !write_all(pixels.data(), pixels.size())) return 1;
  }
  return 0;
}

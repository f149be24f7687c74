// What the host and the first-view helper say to each other. The helper (a
// short-lived program in a sandbox) opens the launch document from a
// descriptor it is given, and draws its pages at the sizes the host asks
// for; the host trusts nothing it sends back before checking it here.
//
//   helper -> host, once:          FirstViewHello
//   host -> helper, per picture:   PictureRequest (one out at a time)
//   helper -> host, per picture:   PictureHeader, then, for a drawable page
//                                  only, stride * height bytes (cairo's
//                                  RGB24: 32-bit native-endian xRGB)
// The helper ends when its input closes.
#pragma once

#include <cstdint>
#include <optional>

#include "lib/first_view_plan.h"

namespace driftleaf {

inline constexpr std::uint32_t kFirstViewMagic = 0x76664c44;  // "DLfv"

enum class FirstViewStatus : std::uint32_t {
  kDrawable = 0,
  kUnreadable = 1,     // poppler cannot open the document or its page
  kFontsDiffer = 2,    // a font on the page is not embedded: the two engines substitute differently
  kImagesDiffer = 3,   // the page may hold an image kind the two engines decode differently
};

struct FirstViewHello {
  std::uint32_t magic = kFirstViewMagic;
  FirstViewStatus status = FirstViewStatus::kUnreadable;  // of the page the reader resumes at
  double page_width = 0;   // PDF units, of that page
  double page_height = 0;
  std::uint32_t page = 0;        // that page, 1-based
  std::uint32_t page_count = 0;  // the document's
};

// A picture of `page` as the reader fits it on a stage of the given size.
struct PictureRequest {
  std::uint32_t page = 1;          // 1-based
  std::uint32_t stage_width = 0;   // CSS pixels
  std::uint32_t stage_height = 0;
  std::uint32_t device_scale = 1;  // device pixels per CSS pixel
  double zoom = 1;                 // over the fitted scale
};

struct PictureHeader {
  FirstViewStatus status = FirstViewStatus::kUnreadable;  // of the page asked for
  std::uint32_t width = 0;   // device pixels; all three 0 unless drawable
  std::uint32_t height = 0;
  std::uint32_t stride = 0;  // bytes per row
  double page_width = 0;     // PDF units
  double page_height = 0;
};

// The largest side of a picture either side accepts, and its largest area.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;
// The most pages a document may have for the helper to answer for it.
inline constexpr std::uint32_t kMaxPages = 1u << 24;

// True when the helper's hello names a page of the document that could be
// drawn by the host.
bool hello_is_sound(const FirstViewHello& hello);

// True when `request` asks for a page of a page_count-page document on a
// stage within the limits.
bool request_is_sound(const PictureRequest& request, std::uint32_t page_count);

// A page's picture for a request: where it lies on the stage (CSS pixels)
// and its size and scale in device pixels.
struct PagePicture {
  StageRect rect;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1;  // device pixels per PDF unit
};

// The picture of a page of page_width x page_height (PDF units) for
// `request`, or nothing when the page's size is not sane or its picture
// would be past the limits.
std::optional<PagePicture> picture_for(double page_width, double page_height, const PictureRequest& request);

enum class PictureAnswer {
  kPicture,      // a drawable page: exactly its picture's pixels follow
  kNotDrawable,  // the page may look otherwise (or cannot be read): nothing follows
  kBroken,       // anything else: the helper is not to be trusted further
};

// What `header` answers to `request` (already sound).
PictureAnswer picture_answers(const PictureHeader& header, const PictureRequest& request);

// The page the reader shows when it resumes at `stored` in a document of
// num_pages pages: a page outside 1..num_pages is page 1.
int page_in_document(int stored, int num_pages);

}  // namespace driftleaf

// What the host and the first-view helper say to each other. The helper (a
// short-lived program in a sandbox) opens the launch document from a
// descriptor it is given, and draws one page at the sizes the host asks for;
// the host trusts nothing it sends back before checking it here.
//
//   helper -> host, once:          FirstViewHello
//   host -> helper, per picture:   PictureRequest
//   helper -> host, per picture:   PictureHeader, then stride * height bytes
//                                  (cairo's RGB24: 32-bit native-endian xRGB)
// The helper ends when its input closes.
#pragma once

#include <cstdint>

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
  FirstViewStatus status = FirstViewStatus::kUnreadable;
  double page_width = 0;   // PDF units, of the page the helper drew
  double page_height = 0;
};

struct PictureRequest {
  std::uint32_t width = 0;   // device pixels
  std::uint32_t height = 0;
  double scale = 1;          // device pixels per PDF unit
};

struct PictureHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;  // bytes per row
  std::uint32_t reserved = 0;
};

// The largest side of a picture either side accepts, and its largest area.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

// True when a page of page_width x page_height could be drawn by the host.
bool hello_is_sound(const FirstViewHello& hello);

// True when `request` asks for a picture within the limits.
bool request_is_sound(const PictureRequest& request);

// True when `header` describes exactly the picture `request` asked for, rows
// of 4-byte pixels with nothing between them.
bool picture_answers(const PictureHeader& header, const PictureRequest& request);

// The page the reader shows when it resumes at `stored` in a document of
// num_pages pages: a page outside 1..num_pages is page 1.
int page_in_document(int stored, int num_pages);

}  // namespace driftleaf

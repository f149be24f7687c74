/*
 * Checks each message that passes between host and helper and computes the picture both must agree
 * on. The hello and the request are tested for ranges first; the picture size then follows from
 * page size, stage, zoom and device scale alone. An answer is accepted only if its header matches
 * that same calculation, so a sound request is a precondition for judging the reply.
 */
#include "lib/first_view_wire.h"

#include <cmath>

namespace driftleaf {

namespace {

// Both limits matter: 16384 x 16384 passes the side limit, yet its 268,435,456 pixels exceed the
// 67,108,864 allowed.
bool side_ok(std::uint32_t width, std::uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<std::uint64_t>(width) * height <= kMaxPicturePixels;
}

bool page_side_ok(double v) { return std::isfinite(v) && v >= 1 && v <= 1e6; }

// The reader's device scales go no higher.
constexpr std::uint32_t kMaxDeviceScale = 8;

}  // namespace

// A page_count of 0 fails as well, since no page can be at least 1 and at most 0.
bool hello_is_sound(const FirstViewHello& hello) {
  return hello.magic == kFirstViewMagic && hello.status == FirstViewStatus::kDrawable && page_side_ok(hello.page_width) &&
         page_side_ok(hello.page_height) && hello.page_count <= kMaxPages && hello.page >= 1 &&
         hello.page <= hello.page_count;
}

bool request_is_sound(const PictureRequest& request, std::uint32_t page_count) {
  return page_count <= kMaxPages && request.page >= 1 && request.page <= page_count && side_ok(request.stage_width, request.stage_height) &&
         request.device_scale >= 1 && request.device_scale <= kMaxDeviceScale && std::isfinite(request.zoom) &&
         request.zoom > 0 && request.zoom <= 1;
}

std::optional<PagePicture> picture_for(double page_width, double page_height, const PictureRequest& request) {
  if (!page_side_ok(page_width) || !page_side_ok(page_height)) return std::nullopt;
  PagePicture picture;
  picture.rect = first_view_rect(page_width, page_height, static_cast<int>(request.stage_width),
                                 static_cast<int>(request.stage_height), request.zoom);
  const double width = picture.rect.width * request.device_scale;
  const double height = picture.rect.height * request.device_scale;
  // Compared as doubles before the casts below, because converting an out-of-range double to an
  // integer is undefined. The negated form also turns away NaN.
  if (!(width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide)) return std::nullopt;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.scale = picture.rect.scale * request.device_scale;
  if (!side_ok(picture.width, picture.height)) return std::nullopt;
  return picture;
}

PictureAnswer picture_answers(const PictureHeader& header, const PictureRequest& request) {
  switch (header.status) {
    case FirstViewStatus::kDrawable: {
      const auto picture = picture_for(header.page_width, header.page_height, request);
      // The sizes must match exactly, as they fix how many bytes follow: a 450 x 600 rectangle at
      // device scale 2 needs width 900, height 1200 and stride 3600.
      return picture && header.width == picture->width && header.height == picture->height &&
                     header.stride == header.width * 4
                 ? PictureAnswer::kPicture
                 : PictureAnswer::kBroken;
    }
    case FirstViewStatus::kUnreadable:
    case FirstViewStatus::kFontsDiffer:
    case FirstViewStatus::kImagesDiffer:
      return header.width == 0 && header.height == 0 && header.stride == 0 ? PictureAnswer::kNotDrawable
                                                                           : PictureAnswer::kBroken;
  }
  // Reached when the status holds a number that is none of the enumerators.
  return PictureAnswer::kBroken;
}

int page_in_document(int stored, int num_pages) { return stored >= 1 && stored <= num_pages ? stored : 1; }

}  // namespace driftleaf

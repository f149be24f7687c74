#include "lib/first_view_wire.h"

#include <cmath>

namespace driftleaf {

namespace {

bool side_ok(std::uint32_t width, std::uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<std::uint64_t>(width) * height <= kMaxPicturePixels;
}

}  // namespace

bool hello_is_sound(const FirstViewHello& hello) {
  const auto sane = [](double v) { return std::isfinite(v) && v >= 1 && v <= 1e6; };
  return hello.magic == kFirstViewMagic && hello.status == FirstViewStatus::kDrawable && sane(hello.page_width) &&
         sane(hello.page_height);
}

bool request_is_sound(const PictureRequest& request) {
  return side_ok(request.width, request.height) && std::isfinite(request.scale) && request.scale > 0 &&
         request.scale <= kMaxPictureSide;
}

bool picture_answers(const PictureHeader& header, const PictureRequest& request) {
  return request_is_sound(request) && header.width == request.width && header.height == request.height &&
         header.stride == header.width * 4;
}

int page_in_document(int stored, int num_pages) { return stored >= 1 && stored <= num_pages ? stored : 1; }

}  // namespace driftleaf

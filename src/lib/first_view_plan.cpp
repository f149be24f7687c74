/*
 * Works out from the stored data text which page, zoom and paper a document opens with, and where
 * that page lies on the stage. The stored JSON is read through small helpers that mimic
 * JavaScript's conversions, so odd values give the same result here as in the page. Damaged text
 * is never an error: each lookup on it finds nothing and the defaults stand. The key built from
 * path and size selects the progress entry, and the resulting zoom feeds the rectangle
 * calculation.
 */
#include "lib/first_view_plan.h"

#include <nlohmann/json.hpp>

#include "lib/reader_values.h"

#include <algorithm>
#include <cmath>

namespace driftleaf {

namespace {

using nlohmann::json;

using values::kStageMargin;
using values::kZoomMax;
using values::kZoomMin;

// A stored member read as the page reads it with Number(): numbers, numeric
// texts and booleans count; anything else is not a number.
double as_number(const json* value) {
  // A missing member is like JavaScript's undefined and gives NaN, while a stored null gives 0, as
  // Number(null) does.
  if (!value || value->is_null()) return value ? 0 : NAN;
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_number()) return value->get<double>();
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) return 0;
    const auto last = text.find_last_not_of(" \t\n\r");
    const std::string trimmed = text.substr(first, last - first + 1);
    try {
      std::size_t used = 0;
      const double number = std::stod(trimmed, &used);
      // The whole text must be used up: for "12abc" stod stops after 2 of 5 characters, so the
      // result is NaN and not 12.
      return used == trimmed.size() ? number : NAN;
    } catch (const std::exception&) {
      return NAN;
    }
  }
  return NAN;
}

// JavaScript's truthiness of a stored value.
bool truthy(const json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) {
    const double n = value.get<double>();
    return n != 0 && !std::isnan(n);
  }
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return true;  // objects and arrays
}

// Returns a pointer into `object`, so it is valid only while that value lives. A non-object gives
// null, which lets the callers look into a failed parse without a separate check.
const json* member(const json& object, const std::string& name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::string document_key(std::string_view path, unsigned long long size) {
  const auto cut = path.find_last_of("/\\");
  std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (name.empty()) name = "document.pdf";
  return name + "|" + std::to_string(size);
}

Paper paper_from(std::string_view data_text) {
  const json data = json::parse(data_text, nullptr, false);
  const json* settings = member(data, "settings");
  const json* paper = settings ? member(*settings, "paper") : nullptr;
  if (!paper || !paper->is_string()) return Paper::kDay;
  const auto& name = paper->get_ref<const std::string&>();
  if (name == "sepia") return Paper::kSepia;
  if (name == "night") return Paper::kNight;
  return Paper::kDay;
}

std::optional<FirstView> first_view_for(std::string_view data_text, const std::string& doc_key, int num_pages) {
  const json data = json::parse(data_text, nullptr, false);
  if (const json* settings = member(data, "settings"); settings && settings->is_object()) {
    if (const json* spread = member(*settings, "spread"); spread && truthy(*spread)) return std::nullopt;
  }
  const json* progress = member(data, "progress");
  const json* entry = progress ? member(*progress, doc_key) : nullptr;
  if (entry && !entry->is_object()) entry = nullptr;

  FirstView view;
  const double page = as_number(entry ? member(*entry, "page") : nullptr);
  // Finite, whole and in range are tested before the cast, so 2.5 or page 9 of 8 leaves the
  // default page 1.
  if (std::isfinite(page) && page == std::floor(page) && page >= 1 && page <= num_pages) view.page = static_cast<int>(page);
  const double zoom = as_number(entry ? member(*entry, "zoom") : nullptr);
  if (std::isfinite(zoom) && zoom != 0) view.zoom = std::clamp(zoom, kZoomMin, kZoomMax);
  // Tested after the clamp, on the zoom the reader would really use.
  if (view.zoom > 1) return std::nullopt;
  return view;
}

StageRect first_view_rect(double page_width, double page_height, int stage_width, int stage_height, double zoom) {
  const double avail_w = std::max(1.0, stage_width - kStageMargin);
  const double avail_h = std::max(1.0, stage_height - kStageMargin);
  // The tighter direction decides: a 600 x 800 page in 900 x 600 available pixels has ratios 0.75
  // and 1.5, so at zoom 1 the scale is 0.75 and the page 450 x 600.
  const double scale = std::min(avail_h / page_height, avail_w / page_width) * zoom;
  StageRect rect;
  rect.scale = scale;
  rect.width = std::max(1.0, std::floor(page_width * scale));
  rect.height = std::max(1.0, std::floor(page_height * scale));
  // Centred on the full stage, margin included. The offset may be a half pixel: width 451 on a
  // stage of 1000 gives 274.5.
  rect.x = (stage_width - rect.width) / 2;
  rect.y = (stage_height - rect.height) / 2;
  return rect;
}

}  // namespace driftleaf

// What the reader's first view of the launch document will be, worked out in
// the host before the page is up: the page and zoom the reader resumes at,
// and where the fitted page sits on the stage. The host draws that view
// natively until the page paints its own, so the two must agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driftleaf {

// The reader's key for a document, as the page makes it: its name (the text
// after the path's last "/" or "\", "document.pdf" when that is empty), "|",
// and its size in bytes.
std::string document_key(std::string_view path, unsigned long long size);

// The paper the reader draws on, as its settings name it.
enum class Paper { kDay, kSepia, kNight };

// The stored paper setting in the data file's text: "sepia" or "night",
// anything else (missing, damaged) is day, as the page reads it.
Paper paper_from(std::string_view data_text);

struct FirstView {
  int page = 1;       // 1-based
  double zoom = 1.0;  // over the fitted scale
};

// The view the reader opens `doc_key` at, read from the data file's text
// (missing or damaged text: page 1, fitted), with the reader's own rules: a
// stored page outside 1..num_pages is page 1, a stored zoom is brought into
// the zoom limits. Nothing when that view is not a single page at most as large as the
// fitted one (spreads on, or zoomed in), which the host does not draw.
std::optional<FirstView> first_view_for(std::string_view data_text, const std::string& doc_key, int num_pages);

// A rectangle in CSS pixels of the stage.
struct StageRect {
  double x = 0, y = 0, width = 0, height = 0;
  double scale = 1;  // CSS pixels per PDF unit
};

// Where a page of page_width x page_height (PDF units) shows on a stage of
// stage_width x stage_height CSS pixels at `zoom` over the fitted scale:
// fitted inside the stage margin, its size cut to whole pixels as the page's
// canvas is, and centred.
StageRect first_view_rect(double page_width, double page_height, int stage_width, int stage_height, double zoom);

}  // namespace driftleaf

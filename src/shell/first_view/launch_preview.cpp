#include "shell/first_view/launch_preview.h"

#include <malloc.h>
#include <poppler.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "lib/data_path.h"
#include "lib/first_view_plan.h"
#include "shell/first_view/first_view_paint.h"
#include "shell/first_view/paper.h"

namespace driftleaf::shell {

namespace {

// Without word from the page (it failed to start, or a test drives it by
// hand), the native view goes after this long, leaving the page's own.
constexpr unsigned kPreviewLimitSeconds = 20;

struct Preview {
  GtkWidget* area = nullptr;           // the drawing area while it lives (weak)
  PopplerPage* page = nullptr;         // owned
  double zoom = 1;
  Paper paper = Paper::kDay;
  cairo_surface_t* picture = nullptr;  // owned: the stage as last painted
  FirstViewPaint painted;              // what `picture` shows
  bool painting = false;

  ~Preview() {
    if (picture) cairo_surface_destroy(picture);
    if (page) g_object_unref(page);
    // The engine's many small allocations are gone for good: give the
    // memory back rather than keep it for the rest of the session.
    malloc_trim(0);
  }
};
using PreviewPtr = std::shared_ptr<Preview>;

void free_preview_ptr(gpointer data) { delete static_cast<PreviewPtr*>(data); }

// ---- opening (worker thread)

struct OpenResult {
  PopplerPage* page = nullptr;
  double zoom = 1;
};

void open_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  const auto* path = static_cast<const std::string*>(task_data);
  struct stat st {};
  if (stat(path->c_str(), &st) != 0) {
    g_task_return_pointer(task, nullptr, nullptr);
    return;
  }
  g_autofree char* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  // Freed with the page, which holds the document.
  std::unique_ptr<PopplerDocument, decltype(&g_object_unref)> doc(
      uri ? poppler_document_new_from_file(uri, nullptr, nullptr) : nullptr, g_object_unref);
  const int pages = doc ? poppler_document_get_n_pages(doc.get()) : 0;
  const auto view = pages > 0 ? first_view_for(read_data_text(), document_key(*path, st.st_size), pages) : std::nullopt;
  PopplerPage* page = view ? poppler_document_get_page(doc.get(), view->page - 1) : nullptr;
  if (!page) {
    g_task_return_pointer(task, nullptr, nullptr);
    return;
  }
  g_task_return_pointer(task, new OpenResult{page, view->zoom}, nullptr);
}

// ---- painting (worker thread)

struct PaintJob {
  PopplerPage* page;  // a reference of its own
  FirstViewPaint paint;
  ~PaintJob() { g_object_unref(page); }
};

void paint_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  const auto* job = static_cast<const PaintJob*>(task_data);
  g_task_return_pointer(task, paint_first_view(job->page, job->paint),
                        reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
}

FirstViewPaint wanted_paint(const Preview& preview) {
  FirstViewPaint paint;
  paint.stage_width = gtk_widget_get_allocated_width(preview.area);
  paint.stage_height = gtk_widget_get_allocated_height(preview.area);
  paint.scale = gtk_widget_get_scale_factor(preview.area);
  paint.zoom = preview.zoom;
  paint.paper = preview.paper;
  return paint;
}

bool same_paint(const FirstViewPaint& a, const FirstViewPaint& b) {
  return a.stage_width == b.stage_width && a.stage_height == b.stage_height && a.scale == b.scale;
}

void paint_if_needed(const PreviewPtr& preview);

void on_painted(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PreviewPtr> holder(static_cast<PreviewPtr*>(data));
  const PreviewPtr& preview = *holder;
  preview->painting = false;
  auto* job = static_cast<PaintJob*>(g_task_get_task_data(G_TASK(result)));
  cairo_surface_t* picture = static_cast<cairo_surface_t*>(g_task_propagate_pointer(G_TASK(result), nullptr));
  if (!preview->area) {
    if (picture) cairo_surface_destroy(picture);
    return;  // the page's own view came first
  }
  if (picture) {
    if (preview->picture) cairo_surface_destroy(preview->picture);
    preview->picture = picture;
    preview->painted = job->paint;
    gtk_widget_queue_draw(preview->area);
  }
  paint_if_needed(preview);  // the window may have changed size meanwhile
}

void paint_if_needed(const PreviewPtr& preview) {
  if (!preview->area || preview->painting) return;
  const FirstViewPaint want = wanted_paint(*preview);
  if (want.stage_width < 2 || want.stage_height < 2) return;  // not laid out yet
  if (preview->picture && same_paint(want, preview->painted)) return;
  preview->painting = true;
  GTask* task = g_task_new(nullptr, nullptr, on_painted, new PreviewPtr(preview));
  g_task_set_task_data(task, new PaintJob{static_cast<PopplerPage*>(g_object_ref(preview->page)), want},
                       [](gpointer job) { delete static_cast<PaintJob*>(job); });
  g_task_run_in_thread(task, paint_in_thread);
  g_object_unref(task);
}

// ---- the drawing area

PreviewPtr& preview_of(GtkWidget* area) {
  return *static_cast<PreviewPtr*>(g_object_get_data(G_OBJECT(area), "driftleaf-preview"));
}

gboolean on_draw(GtkWidget* area, cairo_t* cr, gpointer) {
  const PreviewPtr& preview = preview_of(area);
  // Until a picture of this size is ready, the web view shows through.
  if (!preview->picture || !same_paint(wanted_paint(*preview), preview->painted)) return FALSE;
  cairo_set_source_surface(cr, preview->picture, 0, 0);
  cairo_paint(cr);
  return FALSE;
}

void on_size_allocate(GtkWidget* area, GdkRectangle*, gpointer) { paint_if_needed(preview_of(area)); }

gboolean on_time_limit(gpointer data) {
  end_launch_preview(*static_cast<HostContext*>(data));
  return G_SOURCE_REMOVE;
}

void on_opened(GObject*, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<HostContext*>(data);
  std::unique_ptr<OpenResult> opened(static_cast<OpenResult*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!opened) return;  // poppler cannot show it, or the reader would not show one fitted page
  auto preview = std::make_shared<Preview>();
  preview->page = opened->page;
  preview->zoom = opened->zoom;
  preview->paper = host.paper;
  GtkWidget* overlay = host.window ? gtk_bin_get_child(GTK_BIN(host.window)) : nullptr;
  if (!overlay || !GTK_IS_OVERLAY(overlay) || host.launch_preview_done) return;

  GtkWidget* area = gtk_drawing_area_new();
  preview->area = area;
  g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&preview->area));
  g_object_set_data_full(G_OBJECT(area), "driftleaf-preview", new PreviewPtr(preview), free_preview_ptr);
  g_signal_connect(area, "draw", G_CALLBACK(on_draw), nullptr);
  g_signal_connect(area, "size-allocate", G_CALLBACK(on_size_allocate), nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), area);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), area, TRUE);
  gtk_widget_show(area);
  host.launch_preview = area;
  g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&host.launch_preview));
  g_timeout_add_seconds(kPreviewLimitSeconds, on_time_limit, &host);
  paint_if_needed(preview);
}

}  // namespace

GtkWidget* stage_with_preview_layer(GtkWidget* web_view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), web_view);
  return overlay;
}

void start_launch_preview(HostContext& host, const std::string& path) {
  GTask* task = g_task_new(nullptr, nullptr, on_opened, &host);
  g_task_set_task_data(task, new std::string(path), [](gpointer p) { delete static_cast<std::string*>(p); });
  g_task_run_in_thread(task, open_in_thread);
  g_object_unref(task);
}

void end_launch_preview(HostContext& host) {
  host.launch_preview_done = true;
  if (host.launch_preview) gtk_widget_destroy(host.launch_preview);
}

}  // namespace driftleaf::shell

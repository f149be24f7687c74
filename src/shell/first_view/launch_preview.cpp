#include "shell/first_view/launch_preview.h"

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "lib/data_path.h"
#include "lib/first_view_keys.h"
#include "lib/first_view_plan.h"
#include "lib/first_view_wire.h"
#include "lib/pdf_file.h"
#include "shell/first_view/first_view_paint.h"
#include "shell/first_view/paper.h"
#include "shell/first_view/helper_launch.h"

namespace driftleaf::shell {

namespace {

// Without word from the page (it failed to start, or a test drives it by
// hand), the native view goes after this long, leaving the page's own.
constexpr unsigned kPreviewLimitSeconds = 20;
// The helper answers each question within this, or it is ended and draws
// nothing more: a picture later than that is of no use.
constexpr unsigned kAnswerLimitMs = 5000;

struct Preview {
  HostContext* host = nullptr;
  GtkWidget* area = nullptr;           // the drawing area while it lives (weak)
  GSubprocess* helper = nullptr;       // owned
  int requests = -1;                   // owned: the helper's input
  GCancellable* cancel = g_cancellable_new();
  double zoom = 1;
  Paper paper = Paper::kDay;
  FirstViewHello hello;                // the first page's size, once it has come
  cairo_surface_t* picture = nullptr;  // owned: the stage as last painted
  FirstViewPaint painted;              // what `picture` shows
  int painted_page = 0;                // the page on it
  bool painting = false;
  guint deadline = 0;                  // while waiting for the helper
  // Page turns answered while the page starts (lib/first_view_keys.h).
  int wanted_page = 0;                 // where the held keys lead
  int refused_page = 0;                // the last page the helper would not draw
  bool answering = true;               // everything given so far was answered here
  std::size_t answered = 0;            // how many
  // The picture on its way.
  PictureRequest request;
  PictureHeader header;
  FirstViewPaint want;
  StageRect rect;                       // known once its page's size is
  bool rect_known = false;
  cairo_surface_t* incoming = nullptr;  // owned: the page's pixels
  bool page_ready = false;              // all of them have come
  cairo_surface_t* stage = nullptr;     // owned: the stage it goes on

  // Ends the helper (and every read from it) for good.
  void stop() {
    g_cancellable_cancel(cancel);
    if (helper) g_subprocess_force_exit(helper);
  }

  ~Preview() {
    if (deadline) g_source_remove(deadline);
    stop();
    if (helper) g_object_unref(helper);
    if (requests >= 0) close(requests);
    g_object_unref(cancel);
    if (incoming) cairo_surface_destroy(incoming);
    if (stage) cairo_surface_destroy(stage);
    if (picture) cairo_surface_destroy(picture);
    // The pictures' memory is gone for good: give it back rather than keep
    // it for the rest of the session.
    malloc_trim(0);
  }
};
using PreviewPtr = std::shared_ptr<Preview>;

// What an asynchronous step holds on to until its callback.
PreviewPtr* hold(const PreviewPtr& preview) { return new PreviewPtr(preview); }

void free_preview_ptr(gpointer data) { delete static_cast<PreviewPtr*>(data); }

gboolean on_deadline(gpointer data) {
  auto* preview = static_cast<Preview*>(data);
  preview->deadline = 0;
  preview->stop();
  return G_SOURCE_REMOVE;
}

void await_answer(Preview& preview) {
  if (!preview.deadline) preview.deadline = g_timeout_add(kAnswerLimitMs, on_deadline, &preview);
}

void answered(Preview& preview) {
  if (preview.deadline) g_source_remove(preview.deadline);
  preview.deadline = 0;
}

GInputStream* from_helper(const Preview& preview) { return g_subprocess_get_stdout_pipe(preview.helper); }

// True when the helper's answer of `expected` bytes came whole.
bool came_whole(GObject* stream, GAsyncResult* result, gsize expected) {
  gsize got = 0;
  g_autoptr(GError) error = nullptr;  // a helper that fails or is ended draws nothing more: nothing to say
  return g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &got, &error) && got == expected;
}

// ---- starting the helper (worker thread)

struct Started {
  GSubprocess* helper = nullptr;  // owned
  int requests = -1;              // owned
  double zoom = 1;
  ~Started() {
    if (helper) g_object_unref(helper);
    if (requests >= 0) close(requests);
  }
};

struct StartJob {
  std::string path;
  std::string data_text;
};

void start_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  const auto* job = static_cast<const StartJob*>(task_data);
  const std::string* path = &job->path;
  // The same checks as every read for the page: a regular file holding the
  // PDF header, opened without following a FIFO into a hang.
  auto file = PdfFile::open(*path);
  if (failure_of(file)) {
    g_task_return_pointer(task, nullptr, nullptr);
    return;
  }
  auto& pdf = std::get<PdfFile>(file);
  // The helper learns the page count; a stored page past it is page 1 there.
  const auto view = first_view_for(job->data_text, document_key(*path, pdf.size()), std::numeric_limits<int>::max());
  int requests = -1;
  GSubprocess* helper = view ? start_first_view_helper(pdf.release(), view->page, &requests) : nullptr;
  if (!helper) {
    g_task_return_pointer(task, nullptr, nullptr);
    return;
  }
  g_task_return_pointer(task, new Started{helper, requests, view->zoom}, nullptr);
}

// ---- painting: the stage on a worker thread while the helper draws the page

struct StageJob {
  StageRect rect;
  FirstViewPaint paint;
};

void stage_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  const auto* job = static_cast<const StageJob*>(task_data);
  g_task_return_pointer(task, paint_stage(job->rect, job->paint), reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
}

FirstViewPaint wanted_paint(const Preview& preview) {
  // A new area covers its overlay: asking for the overlay's size before the
  // area is laid out saves the helper a frame.
  GtkWidget* sized = preview.area;
  if (gtk_widget_get_allocated_width(sized) < 2 && gtk_widget_get_parent(sized)) sized = gtk_widget_get_parent(sized);
  FirstViewPaint paint;
  paint.stage_width = gtk_widget_get_allocated_width(sized);
  paint.stage_height = gtk_widget_get_allocated_height(sized);
  paint.scale = gtk_widget_get_scale_factor(preview.area);
  paint.zoom = preview.zoom;
  paint.paper = preview.paper;
  return paint;
}

bool same_paint(const FirstViewPaint& a, const FirstViewPaint& b) {
  return a.stage_width == b.stage_width && a.stage_height == b.stage_height && a.scale == b.scale;
}

void paint_if_needed(const PreviewPtr& preview);

// Once both the stage and the page have come: the picture.
void finish_if_ready(const PreviewPtr& preview) {
  if (!preview->stage || !preview->page_ready) return;
  cairo_surface_t* stage = std::exchange(preview->stage, nullptr);
  place_page(stage, preview->incoming, preview->rect, preview->want);
  cairo_surface_destroy(std::exchange(preview->incoming, nullptr));
  preview->page_ready = false;
  preview->painting = false;
  preview->rect_known = false;
  if (!preview->area) {
    cairo_surface_destroy(stage);
    return;  // the page's own view came first
  }
  if (preview->picture) cairo_surface_destroy(preview->picture);
  preview->picture = stage;
  preview->painted = preview->want;
  preview->painted_page = static_cast<int>(preview->request.page);
  gtk_widget_queue_draw(preview->area);
  paint_if_needed(preview);  // the window may have changed size meanwhile
}

bool same_rect(const StageRect& a, const StageRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void on_stage(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PreviewPtr> holder(static_cast<PreviewPtr*>(data));
  Preview& preview = **holder;
  const auto* job = static_cast<const StageJob*>(g_task_get_task_data(G_TASK(result)));
  auto* stage = static_cast<cairo_surface_t*>(g_task_propagate_pointer(G_TASK(result), nullptr));
  if (!stage) {
    preview.stop();  // no memory for a picture: none is drawn
    return;
  }
  // A stage for a picture no longer on its way (its page was not drawable,
  // or had another size than guessed) goes.
  if (!preview.painting || !preview.rect_known || !same_rect(job->rect, preview.rect) || preview.stage) {
    cairo_surface_destroy(stage);
    return;
  }
  preview.stage = stage;
  finish_if_ready(*holder);
}

void start_stage(const PreviewPtr& preview) {
  GTask* task = g_task_new(nullptr, nullptr, on_stage, hold(preview));
  g_task_set_task_data(task, new StageJob{preview->rect, preview->want},
                       [](gpointer job) { delete static_cast<StageJob*>(job); });
  g_task_run_in_thread(task, stage_in_thread);
  g_object_unref(task);
}

void on_pixels(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PreviewPtr> holder(static_cast<PreviewPtr*>(data));
  Preview& preview = **holder;
  answered(preview);
  if (!came_whole(stream, result, static_cast<gsize>(preview.header.stride) * preview.header.height)) {
    preview.stop();
    return;
  }
  cairo_surface_mark_dirty(preview.incoming);
  preview.page_ready = true;
  finish_if_ready(*holder);
}

void on_header(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PreviewPtr> holder(static_cast<PreviewPtr*>(data));
  Preview& preview = **holder;
  // A header that is not exactly an answer to what was asked ends the
  // helper: its pixels are never read.
  const PictureAnswer answer = came_whole(stream, result, sizeof preview.header)
                                   ? picture_answers(preview.header, preview.request)
                                   : PictureAnswer::kBroken;
  if (answer == PictureAnswer::kBroken) {
    answered(preview);
    preview.stop();
    return;
  }
  if (answer == PictureAnswer::kNotDrawable) {
    // The picture stays as it is; the page, once up, shows its own.
    answered(preview);
    preview.painting = false;
    preview.rect_known = false;
    if (preview.stage) cairo_surface_destroy(std::exchange(preview.stage, nullptr));
    preview.refused_page = static_cast<int>(preview.request.page);
    paint_if_needed(*holder);
    return;
  }
  const auto picture = picture_for(preview.header.page_width, preview.header.page_height, preview.request);
  if (!preview.rect_known || !same_rect(picture->rect, preview.rect)) {
    // The page's size was not known, or not the one guessed: its stage now.
    if (preview.stage) cairo_surface_destroy(std::exchange(preview.stage, nullptr));
    preview.rect = picture->rect;
    preview.rect_known = true;
    start_stage(*holder);
  }
  if (preview.incoming) cairo_surface_destroy(preview.incoming);
  preview.incoming = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(preview.header.width),
                                                static_cast<int>(preview.header.height));
  if (cairo_surface_status(preview.incoming) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(preview.incoming) != static_cast<int>(preview.header.stride)) {
    answered(preview);
    preview.stop();
    return;
  }
  g_input_stream_read_all_async(G_INPUT_STREAM(stream), cairo_image_surface_get_data(preview.incoming),
                                static_cast<gsize>(preview.header.stride) * preview.header.height, G_PRIORITY_DEFAULT,
                                preview.cancel, on_pixels, holder.release());
}

void paint_if_needed(const PreviewPtr& preview) {
  if (!preview->area || preview->painting || g_cancellable_is_cancelled(preview->cancel)) return;
  const FirstViewPaint want = wanted_paint(*preview);
  if (want.stage_width < 2 || want.stage_height < 2) return;  // not laid out yet
  // The page the held keys lead to, unless the helper would not draw it.
  const int page = preview->wanted_page == preview->refused_page ? preview->painted_page : preview->wanted_page;
  if (preview->picture && same_paint(want, preview->painted) && page == preview->painted_page) return;
  PictureRequest request;
  request.page = static_cast<std::uint32_t>(page);
  request.stage_width = static_cast<std::uint32_t>(want.stage_width);
  request.stage_height = static_cast<std::uint32_t>(want.stage_height);
  request.device_scale = static_cast<std::uint32_t>(std::max(1, want.scale));
  request.zoom = want.zoom;
  if (!request_is_sound(request, preview->hello.page_count)) return;
  // The first page's size is known from the start: its stage is painted
  // while the helper draws it. Another page's waits for its size.
  const auto known = page == static_cast<int>(preview->hello.page)
                         ? picture_for(preview->hello.page_width, preview->hello.page_height, request)
                         : std::nullopt;
  // One request out at a time, far smaller than the socket's buffer: it
  // goes at once, never waiting.
  if (send(preview->requests, &request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof request) {
    preview->stop();  // the helper has gone
    return;
  }
  preview->painting = true;
  preview->want = want;
  preview->request = request;
  preview->rect_known = known.has_value();
  if (known) preview->rect = known->rect;
  g_input_stream_read_all_async(from_helper(*preview), &preview->header, sizeof preview->header, G_PRIORITY_DEFAULT,
                                preview->cancel, on_header, hold(preview));
  await_answer(*preview);
  if (known) start_stage(preview);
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

// The view has gone: so has the helper.
void on_area_destroy(GtkWidget* area, gpointer) { preview_of(area)->stop(); }

gboolean on_time_limit(gpointer data) {
  end_launch_preview(*static_cast<HostContext*>(data));
  return G_SOURCE_REMOVE;
}

void on_hello(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PreviewPtr> holder(static_cast<PreviewPtr*>(data));
  const PreviewPtr& preview = *holder;
  answered(*preview);
  // Not drawable (unreadable, or it may show what the page will not), or no
  // answer that makes sense: no native view; the helper ends with `preview`.
  if (!came_whole(stream, result, sizeof preview->hello) || !hello_is_sound(preview->hello)) return;
  HostContext& host = *preview->host;
  GtkWidget* overlay = host.window ? gtk_bin_get_child(GTK_BIN(host.window)) : nullptr;
  if (!overlay || !GTK_IS_OVERLAY(overlay) || host.launch_preview_done) return;
  preview->painted_page = preview->wanted_page = static_cast<int>(preview->hello.page);
  // Input held before the view came may have changed what the keys mean.
  preview->answering = host.inputs_given == 0;

  GtkWidget* area = gtk_drawing_area_new();
  preview->area = area;
  g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&preview->area));
  g_object_set_data_full(G_OBJECT(area), "driftleaf-preview", hold(preview), free_preview_ptr);
  g_signal_connect(area, "draw", G_CALLBACK(on_draw), nullptr);
  g_signal_connect(area, "size-allocate", G_CALLBACK(on_size_allocate), nullptr);
  g_signal_connect(area, "destroy", G_CALLBACK(on_area_destroy), nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), area);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), area, TRUE);
  gtk_widget_show(area);
  host.launch_preview = area;
  g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&host.launch_preview));
  g_timeout_add_seconds(kPreviewLimitSeconds, on_time_limit, &host);
  paint_if_needed(preview);
}

void on_started(GObject*, GAsyncResult* result, gpointer data) {
  auto& host = *static_cast<HostContext*>(data);
  std::unique_ptr<Started> started(static_cast<Started*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!started || host.launch_preview_done) return;  // no helper, or the page came first
  auto preview = std::make_shared<Preview>();
  preview->host = &host;
  preview->helper = std::exchange(started->helper, nullptr);
  preview->requests = std::exchange(started->requests, -1);
  preview->zoom = started->zoom;
  preview->paper = host.paper;
  g_input_stream_read_all_async(from_helper(*preview), &preview->hello, sizeof preview->hello, G_PRIORITY_DEFAULT,
                                preview->cancel, on_hello, hold(preview));
  await_answer(*preview);
}

}  // namespace

GtkWidget* stage_with_preview_layer(GtkWidget* web_view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), web_view);
  return overlay;
}

void start_launch_preview(HostContext& host, const std::string& path, std::string data_text) {
  GTask* task = g_task_new(nullptr, nullptr, on_started, &host);
  g_task_set_task_data(task, new StartJob{path, std::move(data_text)},
                       [](gpointer p) { delete static_cast<StartJob*>(p); });
  g_task_run_in_thread(task, start_in_thread);
  g_object_unref(task);
}

void answer_early_key(HostContext& host, const std::string& key, KeyModifiers modifiers) {
  if (!host.launch_preview) return;
  Preview& preview = *preview_of(host.launch_preview);
  // Anything the page acts on that this view did not answer (a click,
  // another key) may change what later keys mean: from then on the view
  // stays as it is.
  const auto page = page_after_key(key, modifiers, preview.wanted_page, static_cast<int>(preview.hello.page_count));
  if (!preview.answering || !page || host.inputs_given != preview.answered + 1) {
    preview.answering = false;
    return;
  }
  ++preview.answered;
  preview.wanted_page = *page;
  paint_if_needed(preview_of(host.launch_preview));
}

void end_launch_preview(HostContext& host) {
  host.launch_preview_done = true;
  if (host.launch_preview) gtk_widget_destroy(host.launch_preview);
}

}  // namespace driftleaf::shell

#include "shell/web_extension/pdf_reads.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "lib/app_config.h"
#include "lib/bridge_messages.h"
#include "lib/file_read.h"
#include "shell/web_extension/host_calls.h"

namespace driftleaf::web_extension {

namespace msg = bridge_messages;

namespace {

// One read on its way: owned by its task; the buffer stays referenced until
// the read is done. A buffer of our own is out of the page's reach until
// then; the page's own target is not, and the page leaves it alone until
// the read settles.
struct ReadJob {
  std::unique_ptr<Settlement> settlement;
  JSCValue* buffer = nullptr;
  std::uint8_t* data = nullptr;
  int fd = -1;
  std::uint64_t offset = 0;
  std::size_t count = 0;
  bool into_target = false;  // the page's buffer: answer with the count
  std::size_t got = 0;
  std::string error;

  ~ReadJob() {
    if (fd >= 0) ::close(fd);
    g_clear_object(&buffer);
  }
};

void read_on_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<ReadJob*>(data);
  const auto got = pread_fully(job->fd, job->data, job->count, job->offset);
  if (const Failure* failure = failure_of(got)) {
    job->error = failure->text;
  } else {
    job->got = std::get<std::size_t>(got);
  }
  g_task_return_boolean(task, TRUE);
}

void on_read_done(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<ReadJob*>(g_task_get_task_data(G_TASK(result)));
  if (!job->error.empty()) {
    job->settlement->reject(job->error);
    return;
  }
  if (job->into_target) {
    g_autoptr(JSCValue) count = jsc_value_new_number(job->settlement->context(), static_cast<double>(job->got));
    job->settlement->resolve(count);
    return;
  }
  // The page gets a copy: JavaScriptCore pins a buffer whose memory the C API
  // touched, and a pinned buffer cannot be transferred (to the engine's
  // worker, for one). Fewer bytes than asked: the file shrank since the host
  // sized the range, and the page gets what was read.
  g_autoptr(JSCValue) copy = jsc_value_object_invoke_method(job->buffer, "slice", G_TYPE_DOUBLE, 0.0, G_TYPE_DOUBLE,
                                                            static_cast<double>(job->got), G_TYPE_NONE);
  JSCContext* context = job->settlement->context();
  if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);  // not ours to free
  g_clear_object(&job->buffer);  // let the pinned one go as soon as it can
  if (!copy || !jsc_value_is_array_buffer(copy)) {
    job->settlement->reject("out of memory for " + std::to_string(job->got) + " bytes");
    return;
  }
  job->settlement->resolve(copy);
}

// The buffer a read goes into: the page's `target`, or a new one of `count`
// bytes; null (with the settlement rejected) when there is none.
bool take_buffer(ReadJob& job, Settlement& settlement, PageBinding& binding, JSCValue* target) {
  JSCContext* context = binding.context();
  if (target) {
    if (!jsc_value_is_array_buffer(target)) {
      settlement.reject("the read's target is not an ArrayBuffer");
      return false;
    }
    job.buffer = static_cast<JSCValue*>(g_object_ref(target));
    job.into_target = true;
  } else {
    job.buffer = jsc_value_constructor_call(binding.array_buffer_constructor(), G_TYPE_DOUBLE,
                                            static_cast<double>(job.count), G_TYPE_NONE);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);  // not ours to free
    if (!job.buffer || !jsc_value_is_array_buffer(job.buffer)) {
      settlement.reject("out of memory for " + std::to_string(job.count) + " bytes");
      return false;
    }
  }
  return true;
}

// The host's grant: an offset, a count and a descriptor.
void start_read(WebKitUserMessage* reply, std::unique_ptr<Settlement> settlement,
                const std::shared_ptr<PageBinding>& binding, JSCValue* target) {
  GVariant* params = webkit_user_message_get_parameters(reply);
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  if (std::string_view(webkit_user_message_get_name(reply)) != msg::kReadGranted || !params ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(tt)")) || !fds || g_unix_fd_list_get_length(fds) != 1) {
    settlement->reject("malformed host reply");
    return;
  }
  auto job = std::make_unique<ReadJob>();
  guint64 offset = 0;
  guint64 count = 0;
  g_variant_get(params, "(tt)", &offset, &count);
  g_autoptr(GError) error = nullptr;
  job->fd = g_unix_fd_list_get(fds, 0, &error);  // our own copy
  if (job->fd < 0) {
    settlement->reject(std::string("could not take the file over: ") + (error ? error->message : "unknown error"));
    return;
  }
  if (count > config::kMaxChunkLen) {
    settlement->reject("read too large");
    return;
  }
  job->offset = offset;
  job->count = static_cast<std::size_t>(count);
  if (!take_buffer(*job, *settlement, *binding, target)) return;
  // Touching its memory through the C API pins the buffer: not for an empty
  // read into a buffer of our own.
  gsize size = 0;
  void* data = job->count == 0 && !job->into_target ? nullptr : jsc_value_array_buffer_get_data(job->buffer, &size);
  job->count = std::min<std::size_t>(job->count, size);
  job->data = static_cast<std::uint8_t*>(data);
  job->settlement = std::move(settlement);
  GTask* task = g_task_new(nullptr, nullptr, on_read_done, nullptr);
  g_task_set_task_data(task, job.release(), [](gpointer p) { delete static_cast<ReadJob*>(p); });
  g_task_run_in_thread(task, read_on_thread);
  g_object_unref(task);
}

JSCValue* read(GPtrArray* arguments, gpointer data) {
  const auto& binding = *static_cast<std::shared_ptr<PageBinding>*>(data);
  auto* args = arguments->len > 0 ? static_cast<JSCValue*>(g_ptr_array_index(arguments, 0)) : nullptr;
  auto* target = arguments->len > 1 ? static_cast<JSCValue*>(g_ptr_array_index(arguments, 1)) : nullptr;
  if (target && jsc_value_is_undefined(target)) target = nullptr;
  g_autofree char* args_json = args ? jsc_value_to_string(args) : nullptr;
  return send_to_host(binding, webkit_user_message_new(msg::kRead, text_parameter(args_json)), start_read, target);
}

}  // namespace

JSCValue* new_read_function(const std::shared_ptr<PageBinding>& binding) {
  return jsc_value_new_function_variadic(
      binding->context(), "read", G_CALLBACK(read), new std::shared_ptr<PageBinding>(binding),
      [](gpointer data) { delete static_cast<std::shared_ptr<PageBinding>*>(data); }, JSC_TYPE_VALUE);
}

}  // namespace driftleaf::web_extension
